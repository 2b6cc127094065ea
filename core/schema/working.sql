-- Stand-in until the full schema lands.
CREATE TABLE Kar_Spec (Kar_ID INTEGER PRIMARY KEY AUTOINCREMENT, Kar_Code TEXT);
