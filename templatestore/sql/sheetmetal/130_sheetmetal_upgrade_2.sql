CREATE TABLE TemplateTmp (
	version INTEGER NOT NULL,
	units INTEGER NOT NULL,
	currency_name TEXT NOT NULL,
	currency_code TEXT NOT NULL,
	delimiter INTEGER NOT NULL,
	default_cut INTEGER REFERENCES Operation,
	default_bend INTEGER REFERENCES Operation,
	default_hem INTEGER REFERENCES Operation,
	read_only INTEGER NOT NULL,
	doc_type INTEGER,
	protected_copy INTEGER );
INSERT INTO TemplateTmp SELECT version, units, currency_name, currency_code, delimiter, default_cut, default_bend,
	default_hem, read_only, doc_type, 0 FROM Template;
DROP TABLE Template;
ALTER TABLE TemplateTmp RENAME TO Template;
CREATE TABLE OperationCostTmp (
	material_id INTEGER REFERENCES Material,
	thickness_id INTEGER REFERENCES Thickness,
	operation_id INTEGER REFERENCES Operation,
	cost REAL NOT NULL,
	extra_cost REAL,
	PRIMARY KEY ( material_id, thickness_id, operation_id ) );
INSERT INTO OperationCostTmp SELECT material_id, thickness_id, operation_id, cost, 0.0 FROM OperationCost;
DROP TABLE OperationCost;
ALTER TABLE OperationCostTmp RENAME TO OperationCost;
CREATE TABLE Thickness_temp ( id INTEGER PRIMARY KEY, value REAL NOT NULL);
INSERT INTO Thickness_temp SELECT id, value FROM Thickness;
DROP TABLE Thickness;
ALTER TABLE Thickness_temp RENAME TO Thickness;
