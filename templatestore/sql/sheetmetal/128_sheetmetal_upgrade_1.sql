INSERT INTO CustomOperation (name, type, cost, setup_cost, setup_distribution, always_include)
	SELECT name, 0 as type, 0.0 as cost, cost as setup_cost, distribution as setup_distribution, always_include
	FROM SetupCost;
DROP TABLE SetupCost;
CREATE TABLE OperationTmp (
	id INTEGER PRIMARY KEY,
	name TEXT NOT NULL,
	type INTEGER NOT NULL,
	setup_cost REAL,
	setup_distribution INTEGER );
INSERT INTO OperationTmp SELECT id, name, type, setup_cost, NULL FROM Operation;
UPDATE OperationTmp SET setup_distribution = 0 WHERE type = 16;
DROP TABLE Operation;
ALTER TABLE OperationTmp RENAME TO Operation;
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
	doc_type INTEGER );
INSERT INTO TemplateTmp SELECT version, units, currency_name, currency_code, delimiter, default_cut, default_bend,
	default_hem, read_only, doc_type FROM Template;
DROP TABLE Template;
ALTER TABLE TemplateTmp RENAME TO Template;
