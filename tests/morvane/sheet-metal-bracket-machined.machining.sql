-- A 2 mm plate of AISI 1020 and its laser cutting, so that the bracket can be machined from plate.
INSERT INTO Thickness (id, value) VALUES (2, 2.0);
INSERT INTO Plate (id_material, id_stock_type, id_thickness, cost) VALUES (1, 2, 2, 2.5);
INSERT INTO CutOperationCost (id, id_material, id_stock_type, id_thickness, id_operation, time_per_cut_length)
  VALUES (2, 1, 2, 2, 1, 0.5);
