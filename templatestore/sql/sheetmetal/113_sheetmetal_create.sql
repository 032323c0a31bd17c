BEGIN;
CREATE TABLE MaterialDb (
	id INTEGER PRIMARY KEY,
	name TEXT UNIQUE COLLATE NOCASE );
CREATE TABLE General (
	id INTEGER PRIMARY KEY,
	name TEXT NOT NULL,
	material_db_id INTEGER REFERENCES MaterialDb ON DELETE CASCADE,
	UNIQUE( name, material_db_id ) );
CREATE TABLE Specific (
	id INTEGER PRIMARY KEY,
	general_id INTEGER REFERENCES General ON DELETE CASCADE,
	name TEXT NOT NULL,
	mv_id INTEGER NOT NULL,
	density REAL NOT NULL,
	UNIQUE( name, general_id ) );
CREATE TABLE Material (
	id INTEGER PRIMARY KEY,
	specific_id INTEGER REFERENCES Specific ON DELETE CASCADE,
	name TEXT NOT NULL );
CREATE TABLE Thickness (
	id INTEGER PRIMARY KEY,
	value REAL NOT NULL );
CREATE TABLE Operation (
	id INTEGER PRIMARY KEY,
	name TEXT NOT NULL,
	type INTEGER NOT NULL,
	setup_cost REAL,
	machine_cost REAL,
	labor_cost REAL,
	setup_time REAL,
	setup_distribution INTEGER );
CREATE TABLE OperationCost (
	material_id INTEGER REFERENCES Material,
	thickness_id INTEGER REFERENCES Thickness,
	operation_id INTEGER REFERENCES Operation,
	value REAL NOT NULL,
	extra_cost REAL,
	Unit INTEGER NOT NULL,
	PRIMARY KEY ( material_id, thickness_id, operation_id ) );
CREATE TABLE MaterialCost (
	material_id INTEGER REFERENCES Material,
	thickness_id INTEGER REFERENCES Thickness,
	actual_thickness REAL,
	id_stock_type INTEGER DEFAULT '1',
	x_dimension REAL DEFAULT '0.0',
	y_dimension REAL DEFAULT '0.0',
	cost REAL,
	PRIMARY KEY ( material_id, thickness_id, x_dimension, y_dimension ) );
CREATE TABLE CustomOperation (
	id INTEGER  PRIMARY KEY NULL,
	name TEXT  NOT NULL,
	type INTEGER  NOT NULL,
	cost REAL  NOT NULL,
	setup_cost REAL  NOT NULL,
	setup_distribution INTEGER  NOT NULL,
	always_include INTEGER  NOT NULL,
	unit_type INTEGER  NULL,
	material_class INTEGER );
CREATE TABLE SetupCost (
	id INTEGER PRIMARY KEY,
	name TEXT NOT NULL,
	distribution INTEGER NOT NULL,
	cost REAL NOT NULL,
	always_include INTEGER NOT NULL );
CREATE TABLE Template (
	version INTEGER NOT NULL,
	units INTEGER NOT NULL,
	input_method INTEGER NOT NULL,
	currency_name TEXT NOT NULL,
	currency_code TEXT NOT NULL,
	delimiter INTEGER NOT NULL,
	default_cut INTEGER REFERENCES Operation,
	default_bend INTEGER REFERENCES Operation,
	default_hem INTEGER REFERENCES Operation,
	read_only INTEGER NOT NULL,
	doc_type INTEGER,
	protected_copy INTEGER,
	markup_discount REAL NULL,
	markup_discount_type INTEGER NULL,
	markup_discount_show INTEGER NULL,
	show_detailed_costing_data INTEGER );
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
CREATE VIEW MaterialView AS SELECT
	Specific.id AS specific_id,
	Specific.name AS specific_name,
	Specific.mv_id AS mv_id,
	Specific.density AS density,
	General.name AS general_name,
	MaterialDb.name AS material_db_name
	FROM MaterialDb JOIN General ON MaterialDb.id = General.material_db_id JOIN Specific ON General.id = Specific.general_id;
CREATE TRIGGER OnInsertIntoMaterialView INSTEAD OF INSERT ON MaterialView
BEGIN
	INSERT OR IGNORE INTO MaterialDb VALUES ( NULL, new.material_db_name );
	INSERT OR IGNORE INTO General SELECT NULL, new.general_name, MaterialDb.id FROM MaterialDb
		WHERE MaterialDb.name = new.material_db_name;
	INSERT OR IGNORE INTO Specific SELECT NULL, General.id, new.specific_name, new.mv_id, new.density
		FROM General JOIN MaterialDb ON General.material_db_id = MaterialDb.id
		WHERE General.name = new.general_name AND MaterialDb.name = new.material_db_name;
END;
CREATE TRIGGER OnMaterialCostRemoved AFTER DELETE ON MaterialCost
BEGIN
	DELETE FROM OperationCost WHERE OperationCost.material_id = old.material_id
		AND OperationCost.thickness_id = old.thickness_id;
	DELETE FROM Thickness WHERE Thickness.id NOT IN ( SELECT MaterialCost.thickness_id FROM MaterialCost
		WHERE MaterialCost.thickness_id = old.thickness_id ) AND Thickness.id = old.thickness_id;
END;
CREATE TRIGGER OnThicknessRemoved AFTER DELETE ON Thickness
BEGIN
	DELETE FROM OperationCost WHERE thickness_id = old.id;
END;
CREATE TRIGGER OnMaterialRemoved AFTER DELETE ON Material
BEGIN
	DELETE FROM MaterialCost WHERE material_id = old.id;
	DELETE FROM OperationCost WHERE material_id = old.id;
	DELETE FROM Specific WHERE id = old.specific_id AND id NOT IN ( SELECT specific_id FROM Material );
END;
CREATE TRIGGER OnSpecificRemoved AFTER DELETE ON Specific
BEGIN
	DELETE FROM General WHERE id = old.general_id AND id NOT IN ( SELECT general_id FROM Specific );
END;
CREATE TRIGGER OnGeneralRemoved AFTER DELETE ON General
BEGIN
	DELETE FROM MaterialDb WHERE id <> 1 AND id <> 2 AND id = old.material_db_id
		AND id NOT IN ( SELECT material_db_id FROM General );
END;
CREATE TRIGGER OnOperationRemoved AFTER DELETE ON Operation
BEGIN
	DELETE FROM OperationCost WHERE operation_id = old.id;
END;
COMMIT;
