-- The working database in its autumn-1403 state: the previous structure of old.sql (run first) brought up to date
-- the way the upgrade does it, plus the identity rows and the code tables of the employee form.

-- Only here: the earlier edition keeps its workshops without a contract row, and the migration's repair of its
-- database sets them all to "000" and adds copies of them.
CREATE UNIQUE INDEX Kar_Spec_Code_Pym ON Kar_Spec (Kar_Code, Kar_pym);

ALTER TABLE Kar_Work ADD COLUMN Wor_Pym TEXT;

-- One identity row per employee, written and deleted together with its Bim_Spec row. It follows the insurance
-- number when the employee's is changed and goes when the employee goes, whichever of the two rows the employee
-- window deletes first.
CREATE TABLE Support (
    risuID TEXT REFERENCES Bim_Spec (Per_Bim) ON UPDATE CASCADE ON DELETE CASCADE,
    risuLname TEXT,
    risuFname TEXT,
    risuDname TEXT,
    SexCode TEXT,
    NationCode TEXT,
    risuBdate TEXT,
    risuIDno TEXT,
    risuSerial1 TEXT,
    risuSerial2 TEXT,
    risuIDcode TEXT,
    risuIDplc TEXT,
    BirthCityCode TEXT,
    risuNatCode TEXT,
    risuADRS TEXT,
    risuADRSpost TEXT,
    risuADRStel TEXT,
    telCODE TEXT,
    CellPhoneNO TEXT,
    bornCountry TEXT,
    emailADRS TEXT,
    Language1 TEXT,
    otherLANG TEXT,
    AmountStudy TEXT,
    FieldStudy TEXT,
    CFFname1 TEXT,
    CFLname1 TEXT,
    CFFname2 TEXT,
    CFLname2 TEXT,
    CFcell1 TEXT,
    CFcell2 TEXT,
    CFcityCode1 TEXT,
    CFcityCode2 TEXT,
    CFtel1 TEXT,
    CFtel2 TEXT,
    CFadrs1 TEXT,
    CFadrs2 TEXT,
    Bim_pers TEXT,
    Photo BLOB,
    PhotoSize1 INTEGER
);
CREATE UNIQUE INDEX Support_risuID ON Support (risuID);

-- Code tables of the employee form's lookups; a typed code is padded to the stored width and compared as text.
CREATE TABLE City (Code TEXT PRIMARY KEY, "Desc" TEXT);
CREATE TABLE Country (Code TEXT PRIMARY KEY, "Desc" TEXT);
CREATE TABLE Education (Code TEXT PRIMARY KEY, "Desc" TEXT);
CREATE TABLE Field (Code TEXT PRIMARY KEY, "Desc" TEXT);
