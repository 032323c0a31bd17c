-- A semi-finishing row of the 40 mm turning tool for both materials, so that a profile can take a finer pass.
INSERT INTO TurnOperationCost (id, id_material, id_stock_type, id_operation, tool_type, surface_finish, H, Fr, S, depth, r)
  VALUES (5, 1, 3, 2, 1, 2, 40.0, 0.1, 20.0, 0.5, 0.0), (6, 2, 3, 2, 1, 2, 40.0, 0.1, 20.0, 0.5, 0.0);
