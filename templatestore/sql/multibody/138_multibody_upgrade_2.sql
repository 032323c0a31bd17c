CREATE TABLE Template_temp (
	version INTEGER NOT NULL,
	units INTEGER NOT NULL,
	currency_name TEXT NOT NULL,
	currency_code TEXT NOT NULL,
	delimiter INTEGER NOT NULL,
	sheetmetal_template TEXT,
	machining_template TEXT,
	weldment_profile TEXT,
	read_only INTEGER NOT NULL,
	doc_type INTEGER,
	protected_copy INTEGER,
	default_method_id INTEGER REFERENCES WeldmentSetUpCost,
	default_fillet_bead_id INTEGER );
INSERT INTO Template_temp ( version, units, currency_name, currency_code, delimiter, sheetmetal_template,
	machining_template, weldment_profile, read_only, doc_type, protected_copy, default_method_id,
	default_fillet_bead_id )
	SELECT version, units, currency_name, currency_code, delimiter, sheetmetal_template, machining_template,
	weldment_profile, read_only, doc_type, protected_copy, 0, 0 FROM Template;
DROP TABLE Template;
ALTER TABLE Template_temp RENAME TO Template;
CREATE TABLE Weldment (
	id INTEGER PRIMARY KEY,
	weld_bead_catageory TEXT,
	weld_bead_type TEXT,
	id_weld_method INTEGER NOT NULL,
	weld_bead_size REAL,
	cost_per_length REAL );
CREATE TABLE WeldmentSetUpCost (
	id INTEGER PRIMARY KEY,
	weld_method TEXT NULL,
	machine_cost REAL NULL,
	labor_cost REAL NULL,
	operation_setup_time REAL NULL,
	setup_distribution INTEGER NULL );
CREATE TABLE WeldBeadCategory (
	id INTEGER PRIMARY KEY,
	weld_category INTEGER UNIQUE,
	CHECK( weld_category > 0 ) );
CREATE TABLE WeldBeadType (
	id INTEGER PRIMARY KEY,
	weld_type INTEGER UNIQUE,
	CHECK( weld_type > 0 ) );
CREATE TABLE FilletBeadCost (
	id INTEGER NOT NULL PRIMARY KEY,
	weld_type TEXT NULL,
	cost_per_volume FLOAT NULL,
	machine_cost FLOAT NULL,
	labor_cost FLOAT NULL,
	operation_setup_time FLOAT NULL,
	setup_distribution INTEGER NULL );
CREATE TABLE CustomOperation_temp (
	id INTEGER PRIMARY KEY NULL,
	name TEXT NOT NULL,
	type INTEGER NOT NULL,
	cost REAL NOT NULL,
	setup_cost REAL NOT NULL,
	setup_distribution INTEGER NOT NULL,
	always_include INTEGER NOT NULL,
	unit_type INTEGER NULL );
INSERT INTO CustomOperation_temp ( id, name, type, cost, setup_cost, setup_distribution, always_include, unit_type )
	SELECT id, name, type, cost, setup_cost, setup_distribution, always_include, -1 FROM CustomOperation;
UPDATE CustomOperation_temp SET unit_type = 4 WHERE type = 2;
UPDATE CustomOperation_temp SET unit_type = 0 WHERE type = 3;
UPDATE CustomOperation_temp SET unit_type = 11 WHERE type = 7;
DROP TABLE CustomOperation;
ALTER TABLE CustomOperation_temp RENAME TO CustomOperation;
CREATE TRIGGER OnWeldMethodRemoved AFTER DELETE ON WeldmentSetUpCost
BEGIN
	DELETE FROM Weldment WHERE id_weld_method = old.id;
END;
