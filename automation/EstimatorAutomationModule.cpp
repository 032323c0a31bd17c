// EstimatorAutomation: the automation API for scripts.
