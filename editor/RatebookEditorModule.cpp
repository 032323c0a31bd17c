// RatebookEditor: the template editor.
