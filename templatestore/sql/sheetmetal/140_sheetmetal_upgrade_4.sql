CREATE TABLE MaterialCostTemp (
	material_id INTEGER NULL,
	thickness_id INTEGER  NULL,
	actual_thickness REAL  NULL,
	id_stock_type INTEGER DEFAULT '1' NOT NULL,
	x_dimension REAL DEFAULT '0.0' NULL,
	y_dimension REAL DEFAULT '0.0' NULL,
	cost REAL  NULL,
	PRIMARY KEY ( material_id, thickness_id, x_dimension, y_dimension ) );
INSERT INTO MaterialCostTemp( material_id, thickness_id, actual_thickness, cost ) SELECT * FROM  MaterialCost;
DROP TABLE MaterialCost;
ALTER TABLE MaterialCostTemp RENAME TO MaterialCost;
