-- The bracket's own Galvanised steel (a steel of AISI 1020's density) as a 2 mm plate and its laser cutting,
-- so that the bracket can be machined from plate of its own material.
INSERT INTO Specific (id, general_id, name, mv_id, density) VALUES (5, 1, 'Galvanised steel', -1, 7850.0);
INSERT INTO Material (id, specific_id, name) VALUES (5, 5, 'Galvanised steel');
INSERT INTO Thickness (id, value) VALUES (2, 2.0);
INSERT INTO Plate (id_material, id_stock_type, id_thickness, cost) VALUES (5, 2, 2, 2.5);
INSERT INTO CutOperationCost (id, id_material, id_stock_type, id_thickness, id_operation, time_per_cut_length)
  VALUES (2, 5, 2, 2, 1, 0.5);
