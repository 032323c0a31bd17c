BEGIN;
CREATE TABLE Template ( version INTEGER, read_only INTEGER, doc_type INTEGER, protected_copy INTEGER,
  show_detailed_costing_data INTEGER );
CREATE TABLE CustomOperation ( id INTEGER PRIMARY KEY, name TEXT, type INTEGER, cost REAL, setup_cost REAL,
  setup_distribution INTEGER, always_include INTEGER, unit_type INTEGER, material_class INTEGER );
CREATE TABLE Material ( id INTEGER PRIMARY KEY, name TEXT, density REAL DEFAULT -1.0 );
CREATE VIEW MaterialView AS SELECT id AS material_id, name AS material_name FROM Material;
CREATE TABLE Note ( id INTEGER PRIMARY KEY, text TEXT );
COMMIT;
