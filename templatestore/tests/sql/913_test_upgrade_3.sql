-- Rebuilds Material under its own name; the view that names it must keep naming the new table.
ALTER TABLE Material RENAME TO MaterialOld;
CREATE TABLE Material ( id INTEGER PRIMARY KEY, name TEXT, density REAL DEFAULT -1.0 );
INSERT INTO Material SELECT id, name, density FROM MaterialOld;
DROP TABLE MaterialOld;
