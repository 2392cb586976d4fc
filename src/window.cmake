# The window: filled in with the window's sources.
