// StudioLink: the application bridge that ties the add-in or the editor program to the rest.
