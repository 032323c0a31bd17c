-- A second plate of S235, 40 mm thick at 3.50 a kilogram, so that the plate page offers a thickness to pick.
INSERT INTO Thickness (id, value) VALUES (2, 40.0);
INSERT INTO Plate (id_material, id_stock_type, id_thickness, cost) VALUES (3, 2, 2, 3.5);
