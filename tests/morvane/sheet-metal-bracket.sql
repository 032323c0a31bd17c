-- A second material of the bracket's class and a 3 mm thickness for both, priced by weight.
INSERT INTO Specific (id, general_id, name, mv_id, density) VALUES (2, 1, 'Stainless steel', -1, 8000);
INSERT INTO Material (id, specific_id, name) VALUES (2, 2, 'Stainless steel');
INSERT INTO Thickness (id, value) VALUES (2, 3.0);
INSERT INTO MaterialCost (material_id, thickness_id, cost) VALUES (2, 1, 5.0), (2, 2, 6.0), (1, 2, 3.5);
