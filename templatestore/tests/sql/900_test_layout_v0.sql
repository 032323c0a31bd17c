BEGIN;
CREATE TABLE Template ( version INTEGER, read_only INTEGER, doc_type INTEGER, protected_copy INTEGER,
  show_detailed_costing_data INTEGER );
CREATE TABLE CustomOperation ( id INTEGER PRIMARY KEY, name TEXT, type INTEGER, cost REAL, setup_cost REAL,
  setup_distribution INTEGER, always_include INTEGER, unit_type INTEGER, material_class INTEGER );
CREATE TABLE Material ( id INTEGER PRIMARY KEY, name TEXT );
CREATE VIEW MaterialView AS SELECT id AS material_id, name AS material_name FROM Material;
INSERT INTO Template VALUES ( 0, 0, 9, 0, 1 );
COMMIT;
