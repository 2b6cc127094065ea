-- The previous structure: the whole old-structure database (the earlier edition's working database), and the
-- base that working.sql upgrades into the working database.
--
-- Codes, years, months and dates are TEXT so that "03" stays "03". Amounts take INTEGER affinity, which stores a
-- whole number as an integer and keeps a fraction as REAL. Input widths live in code, not here.
--
-- Relations carry no cascade where a delete must be refused: a workshop row with lists, a list with rows, an
-- employee on a list. An employee's wage rows go with the employee.

CREATE TABLE Kar_Spec (
    Kar_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Kar_Code TEXT,
    Kar_pym TEXT,
    Kar_Name TEXT,
    Kar_Mang TEXT,
    Kar_Adrs TEXT,
    Kar_Rate TEXT,
    KAR_UPDATE TEXT,
    KAR_OPNO TEXT
);

CREATE TABLE Bim_Spec (
    Per_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Per_Bim TEXT,
    Per_Pers TEXT,
    Per_LName TEXT,
    Per_FName TEXT,
    Per_DName TEXT,
    Per_IdNo TEXT,
    Per_NatCod TEXT,
    Per_BDate TEXT,
    Per_IdPl1 TEXT,
    Per_Sex INTEGER,
    Per_Nat INTEGER,
    Per_Job TEXT,
    Per_JobName TEXT,
    per_IDPL2 TEXT,
    per_BPL TEXT,
    per_STAT TEXT,
    per_ST_DAT TEXT,
    per_NDATE TEXT,
    per_BODY TEXT,
    per_ODATE TEXT,
    per_KNW TEXT,
    per_TYPE TEXT,
    per_OPNO TEXT,
    per_UPDATE TEXT,
    per_FLAGKIND TEXT
);
-- Per_Bim is whole-table unique: the identity row refers to it. Employees brought in from earlier data may lack a
-- personnel number, and the employee form saves without a national code on the clerk's word, so empty values of
-- those two do not count.
CREATE UNIQUE INDEX Bim_Spec_Bim ON Bim_Spec (Per_Bim);
CREATE UNIQUE INDEX Bim_Spec_Pers ON Bim_Spec (Per_Pers) WHERE Per_Pers <> '';
CREATE UNIQUE INDEX Bim_Spec_NatCod ON Bim_Spec (Per_NatCod) WHERE Per_NatCod <> '';

-- Per_ID may stay empty: copied wage rows arrive without their employee.
CREATE TABLE Bim_Wage (
    Per_ID INTEGER REFERENCES Bim_Spec (Per_ID) ON DELETE CASCADE,
    Per_YY TEXT,
    Per_MM TEXT,
    Per_Wage INTEGER,
    Per_RMaz INTEGER,
    per_opno TEXT,
    per_Update TEXT
);
CREATE UNIQUE INDEX Bim_Wage_Period ON Bim_Wage (Per_ID, Per_YY, Per_MM);

CREATE TABLE Kar_Mon (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Mon_Kar_ID INTEGER NOT NULL REFERENCES Kar_Spec (Kar_ID),
    MonPym TEXT,
    Mon_YY TEXT,
    Mon_MM TEXT,
    Mon_Seq TEXT,
    Mon_Bimeh INTEGER,
    Mon_Tdd INTEGER,
    Mon_TRooz INTEGER,
    Mon_TMah INTEGER,
    Mon_TMaz INTEGER,
    Mon_TMash INTEGER,
    Mon_TTotl INTEGER,
    Mon_BimK INTEGER,
    Mon_BimF INTEGER,
    Mon_BimB INTEGER,
    Mon_BimH INTEGER,
    Mon_LType TEXT,
    -- The export adds 1 to the stored count, so a new list starts at 0.
    Mon_Disk INTEGER DEFAULT 0,
    Mon_Type TEXT,
    Mon_Step TEXT,
    Mon_OpNo TEXT,
    Mon_UpDate TEXT
);
CREATE INDEX Kar_Mon_Workshop ON Kar_Mon (Mon_Kar_ID);

CREATE TABLE Kar_Work (
    ID INTEGER NOT NULL REFERENCES Kar_Mon (ID),
    Per_ID INTEGER NOT NULL REFERENCES Bim_Spec (Per_ID),
    Wor_Radif INTEGER,
    Wor_Days INTEGER,
    Wor_Wage INTEGER,
    Wor_TotW INTEGER,
    Wor_RMaz INTEGER,
    Wor_TotE INTEGER,
    Wor_TotM INTEGER,
    Wor_TotH INTEGER,
    Wor_BimK INTEGER,
    Wor_SDate TEXT,
    Wor_EDate TEXT,
    WOR_FLAG TEXT,
    WOR_OPNO TEXT,
    WOR_UPDATE TEXT,
    Wor_JobCod TEXT,
    Wor_JobName TEXT
);
-- Not unique on the row number: renumbering a list moves rows through each other's numbers.
CREATE UNIQUE INDEX Kar_Work_List_Person ON Kar_Work (ID, Per_ID);
CREATE INDEX Kar_Work_Person ON Kar_Work (Per_ID);

CREATE TABLE Tab_Job (
    Job_Code TEXT PRIMARY KEY,
    Job_Desc TEXT
);
