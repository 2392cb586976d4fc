# The window-system platform pieces: filled in with the widgets.
