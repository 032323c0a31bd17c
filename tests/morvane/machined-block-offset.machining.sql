-- A semi-finishing row of the 8 mm flat end mill for both materials, so that a pocket can take a finer pass.
INSERT INTO MillOperationCost (id, id_material, id_stock_type, id_operation, tool_type, surface_finish, D, Fr, S, depth, r,
                               tool_engagement_ratio)
  VALUES (9, 1, 1, 1, 1, 2, 8.0, 0.04, 150.0, 0.5, 0.0, 100.0), (10, 2, 1, 1, 1, 2, 8.0, 0.04, 150.0, 0.5, 0.0, 100.0);
