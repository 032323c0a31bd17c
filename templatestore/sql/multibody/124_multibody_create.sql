BEGIN;
CREATE TABLE Template (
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
	default_fillet_bead_id INTEGER,
	custom_property TEXT NULL,
	assembly_operation_cost REAL NULL,
	show_detailed_costing_data INTEGER );
CREATE TABLE CustomOperation (
	id INTEGER PRIMARY KEY NULL,
	name TEXT NOT NULL,
	type INTEGER NOT NULL,
	cost REAL NOT NULL,
	setup_cost REAL NOT NULL,
	setup_distribution INTEGER NOT NULL,
	always_include INTEGER NOT NULL,
	unit_type INTEGER NULL );
CREATE TABLE Process (
	id INTEGER PRIMARY KEY,
	name TEXT NOT NULL,
	material_name TEXT NOT NULL,
	type INTEGER NOT NULL,
	units INTEGER NOT NULL,
	size REAL NOT NULL,
	mass REAL,
	gap REAL,
	cost REAL NOT NULL );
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
CREATE TABLE FilletBeadCost (
	id INTEGER NOT NULL PRIMARY KEY,
	weld_type TEXT NULL,
	cost_per_volume FLOAT NULL,
	machine_cost FLOAT NULL,
	labor_cost FLOAT NULL,
	operation_setup_time FLOAT NULL,
	setup_distribution INTEGER NULL );
CREATE TABLE WeldBeadCategory (
	id INTEGER PRIMARY KEY,
	weld_category INTEGER UNIQUE,
	CHECK( weld_category > 0 ) );
INSERT INTO WeldBeadCategory VALUES( NULL, 1 );
INSERT INTO WeldBeadCategory VALUES( NULL, 2 );
INSERT INTO WeldBeadCategory VALUES( NULL, 3 );
INSERT INTO WeldBeadCategory VALUES( NULL, 4 );
CREATE TABLE WeldBeadType (
	id INTEGER PRIMARY KEY,
	weld_type INTEGER UNIQUE,
	CHECK( weld_type > 0 ) );
CREATE TABLE PurchasedComponent (
	id INTEGER NOT NULL PRIMARY KEY,
	component_name TEXT NULL,
	config_name TEXT NULL,
	cost REAL NOT NULL );
INSERT INTO WeldBeadType VALUES( NULL, 1 );
INSERT INTO WeldBeadType VALUES( NULL, 2 );
INSERT INTO WeldBeadType VALUES( NULL, 3 );
INSERT INTO WeldBeadType VALUES( NULL, 4 );
CREATE TRIGGER OnWeldMethodRemoved AFTER DELETE ON WeldmentSetUpCost
BEGIN
	DELETE FROM Weldment WHERE id_weld_method = old.id;
END;
COMMIT;
