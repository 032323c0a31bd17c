// EstimatePane: the task pane and its dashboard.
