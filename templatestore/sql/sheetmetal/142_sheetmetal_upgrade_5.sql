CREATE TABLE Template_temp (
	version INTEGER NOT NULL,
	units INTEGER NOT NULL,
	input_method INTEGER  NOT NULL DEFAULT '0',
	currency_name TEXT NOT NULL,
	currency_code TEXT NOT NULL,
	delimiter INTEGER NOT NULL,
	default_cut INTEGER  NULL,
	default_bend INTEGER  NULL,
	default_hem INTEGER  NULL,
	read_only INTEGER NOT NULL,
	doc_type INTEGER,
	protected_copy INTEGER,
	markup_discount REAL NULL,
	markup_discount_type INTEGER NULL,
	markup_discount_show INTEGER NULL );
INSERT INTO Template_temp( version, units, currency_name, currency_code, delimiter, default_cut, default_bend,
	default_hem, read_only, doc_type, protected_copy, markup_discount, markup_discount_type, markup_discount_show )
	SELECT * FROM Template;
DROP TABLE Template;
ALTER TABLE Template_temp RENAME TO Template;
CREATE TABLE Operation_temp (
	id INTEGER PRIMARY KEY,
	name TEXT NOT NULL,
	type INTEGER NOT NULL,
	setup_cost REAL,
	machine_cost REAL,
	labor_cost REAL,
	setup_time REAL,
	setup_distribution INTEGER );
INSERT INTO Operation_temp(id, name, type, setup_cost, setup_distribution) SELECT * FROM Operation;
DROP TABLE Operation;
ALTER TABLE Operation_temp RENAME TO Operation;
CREATE TABLE OperationCost_temp (
	material_id INTEGER REFERENCES Material,
	thickness_id INTEGER REFERENCES Thickness,
	operation_id INTEGER REFERENCES Operation,
	value REAL NOT NULL,
	extra_cost REAL,
	PRIMARY KEY ( material_id, thickness_id, operation_id ) );
INSERT INTO OperationCost_temp SELECT * FROM OperationCost;
DROP TABLE OperationCost;
ALTER TABLE OperationCost_temp RENAME TO OperationCost;
CREATE TABLE RuleParameters (
	Id INTEGER  PRIMARY KEY NOT NULL,
	ParameterNumber INTEGER  NOT NULL,
	ParameterNames TEXT  NOT NULL,
	ParameterType INTEGER  NOT NULL,
	ParameterValues TEXT  NOT NULL,
	RuleID INTEGER  NOT NULL );
CREATE TABLE RuleStructureTable (
	id INTEGER  PRIMARY KEY NOT NULL,
	name TEXT UNIQUE NOT NULL,
	category INTEGER  NOT NULL,
	structure INTEGER  NOT NULL );
