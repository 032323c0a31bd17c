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
	protected_copy INTEGER,
	markup_discount REAL NULL,
	markup_discount_type INTEGER NULL,
	markup_discount_show INTEGER NULL );
INSERT INTO TemplateTmp SELECT version, units, currency_name, currency_code, delimiter, default_cut, default_bend,
	default_hem, read_only, doc_type, protected_copy, 0.0, 0, 0 FROM Template;
DROP TABLE Template;
ALTER TABLE TemplateTmp RENAME TO Template;
CREATE TABLE CustomOperation_temp (
	id INTEGER  PRIMARY KEY NULL,
	name TEXT  NOT NULL,
	type INTEGER  NOT NULL,
	cost REAL  NOT NULL,
	setup_cost REAL  NOT NULL,
	setup_distribution INTEGER  NOT NULL,
	always_include INTEGER  NOT NULL,
	unit_type INTEGER  NULL );
INSERT INTO CustomOperation_temp SELECT id, name, type, cost, setup_cost, setup_distribution, always_include, -1
	FROM CustomOperation;
UPDATE CustomOperation_temp SET unit_type = 4 WHERE type = 2;
UPDATE CustomOperation_temp SET unit_type = 0 WHERE type = 3;
UPDATE CustomOperation_temp SET unit_type = 11 WHERE type = 7;
DROP TABLE CustomOperation;
ALTER TABLE CustomOperation_temp RENAME TO CustomOperation;
UPDATE Operation SET setup_distribution = 0 WHERE type = 4 OR type = 8;
