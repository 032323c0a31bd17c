// EstimateTree: the costing manager trees.
