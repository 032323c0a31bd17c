CREATE TABLE TemplateTmp (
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
	protected_copy INTEGER );
INSERT INTO TemplateTmp ( version, units, currency_name, currency_code, delimiter, sheetmetal_template,
	machining_template, weldment_profile, read_only, doc_type, protected_copy )
	SELECT version, units, currency_name, currency_code, delimiter, sheetmetal_template, machining_template,
	weldment_profile, read_only, doc_type, 0 FROM Template;
DROP TABLE Template;
ALTER TABLE TemplateTmp RENAME TO Template;
