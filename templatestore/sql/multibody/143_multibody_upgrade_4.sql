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
	default_fillet_bead_id INTEGER,
	custom_property TEXT NULL,
	assembly_operation_cost REAL NULL,
	show_detailed_costing_data INTEGER );
INSERT INTO Template_temp ( version, units, currency_name, currency_code, delimiter, sheetmetal_template,
	machining_template, weldment_profile, read_only, doc_type, protected_copy, default_method_id,
	default_fillet_bead_id, custom_property, assembly_operation_cost, show_detailed_costing_data )
	SELECT version, units, currency_name, currency_code, delimiter, sheetmetal_template, machining_template,
	weldment_profile, read_only, doc_type, protected_copy, default_method_id, default_fillet_bead_id,
	custom_property, -1.0, 1 FROM Template;
DROP TABLE Template;
ALTER TABLE Template_temp RENAME TO Template;
