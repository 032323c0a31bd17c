-- Machining template version 3 to 4: costing rules; an additive material may appear under several
-- template names.
CREATE TABLE RuleStructureTable ( id INTEGER PRIMARY KEY NOT NULL, name TEXT UNIQUE NOT NULL, category INTEGER NOT NULL, structure INTEGER NOT NULL );
CREATE TABLE RuleParameters ( Id INTEGER PRIMARY KEY NOT NULL, ParameterNumber INTEGER NOT NULL, ParameterNames TEXT NOT NULL, ParameterType INTEGER NOT NULL, ParameterValues TEXT NOT NULL, RuleID INTEGER NOT NULL );
CREATE TABLE AdditiveMfgMaterial_temp ( id_material INTEGER, custom_material TEXT, cooling_time_per_layer REAL, cost REAL, FOREIGN KEY( id_material ) REFERENCES Specific( id ) ON DELETE CASCADE ON UPDATE CASCADE UNIQUE( id_material,custom_material) );
INSERT INTO AdditiveMfgMaterial_temp SELECT id_material, custom_material, cooling_time_per_layer, cost FROM AdditiveMfgMaterial;
DROP TABLE AdditiveMfgMaterial;
ALTER TABLE AdditiveMfgMaterial_temp RENAME TO AdditiveMfgMaterial;
CREATE TRIGGER OnRuleStructureRemoved AFTER DELETE ON RuleStructureTable FOR EACH ROW BEGIN DELETE FROM RuleParameters WHERE RuleID = old.id; END;
