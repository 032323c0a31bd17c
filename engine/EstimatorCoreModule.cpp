// EstimatorCore: the costing engine.
