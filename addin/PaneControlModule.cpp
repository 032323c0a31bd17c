// PaneControl: the ActiveX control that hosts the pane and tree windows.
