// EstimatorPlugin: the COM add-in the host loads.
