-- The six columns of the 1403 structure, one statement each. The upgrade reads this list and runs only the
-- statements whose column is missing, so keep one column per line in this form.
-- They have no default: rows written without them leave them empty.
ALTER TABLE Kar_Work ADD COLUMN Wor_INC REAL;
ALTER TABLE Kar_Work ADD COLUMN Wor_SPOUSE REAL;
ALTER TABLE Kar_Work ADD COLUMN Wor_INC_DD REAL;
ALTER TABLE Kar_Mon ADD COLUMN Mon_INC REAL;
ALTER TABLE Kar_Mon ADD COLUMN Mon_SPOUSE REAL;
ALTER TABLE Kar_Mon ADD COLUMN Mon_DSK_INC REAL;
