// Replaced by the print module sources.
