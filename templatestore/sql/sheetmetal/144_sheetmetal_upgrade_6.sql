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
	markup_discount_show INTEGER NULL,
	show_detailed_costing_data INTEGER DEFAULT 1 );
INSERT INTO Template_temp( version, units, input_method, currency_name, currency_code, delimiter, default_cut,
	default_bend, default_hem, read_only, doc_type, protected_copy, markup_discount, markup_discount_type,
	markup_discount_show ) SELECT * FROM Template;
DROP TABLE Template;
ALTER TABLE Template_temp RENAME TO Template;
CREATE TABLE OperationCost_temp (
	material_id INTEGER REFERENCES Material,
	thickness_id INTEGER REFERENCES Thickness,
	operation_id INTEGER REFERENCES Operation,
	value REAL NOT NULL,
	extra_cost REAL,
	Unit INTEGER,
	PRIMARY KEY ( material_id, thickness_id, operation_id ) );
INSERT INTO OperationCost_temp(material_id, thickness_id, operation_id, value, extra_cost) SELECT * FROM OperationCost;
UPDATE OperationCost_temp SET Unit = 1 WHERE operation_id in (select id from operation where type = 1);
DROP TABLE OperationCost;
ALTER TABLE OperationCost_temp RENAME TO OperationCost;
CREATE TABLE CustomOperation_temp (
	id INTEGER  PRIMARY KEY NULL,
	name TEXT  NOT NULL,
	type INTEGER  NOT NULL,
	cost REAL  NOT NULL,
	setup_cost REAL  NOT NULL,
	setup_distribution INTEGER  NOT NULL,
	always_include INTEGER  NOT NULL,
	unit_type INTEGER  NULL,
	material_class INTEGER );
-- The unit types were given their defaults when the column was added (version 3); since then they are the
-- user's, so they are carried over as stored.
INSERT INTO CustomOperation_temp SELECT id, name, type, cost, setup_cost, setup_distribution, always_include,
	unit_type, 0 FROM CustomOperation;
DROP TABLE CustomOperation;
ALTER TABLE CustomOperation_temp RENAME TO CustomOperation;
-- Rebuilding a table drops the triggers on it; without these, removing a price row, a thickness or an
-- operation would leave cost rows behind that still read as costs.
CREATE TRIGGER IF NOT EXISTS OnMaterialCostRemoved AFTER DELETE ON MaterialCost
BEGIN
	DELETE FROM OperationCost WHERE OperationCost.material_id = old.material_id
		AND OperationCost.thickness_id = old.thickness_id;
	DELETE FROM Thickness WHERE Thickness.id NOT IN ( SELECT MaterialCost.thickness_id FROM MaterialCost
		WHERE MaterialCost.thickness_id = old.thickness_id ) AND Thickness.id = old.thickness_id;
END;
CREATE TRIGGER IF NOT EXISTS OnThicknessRemoved AFTER DELETE ON Thickness
BEGIN
	DELETE FROM OperationCost WHERE thickness_id = old.id;
END;
CREATE TRIGGER IF NOT EXISTS OnOperationRemoved AFTER DELETE ON Operation
BEGIN
	DELETE FROM OperationCost WHERE operation_id = old.id;
END;
