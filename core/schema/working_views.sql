-- Saved queries of the working database. Readers take columns by position, so the column order is the contract.
-- The five list queries live in list_views.sql, which the 1403 upgrade runs too.

CREATE VIEW List_Work AS
SELECT Kar_Work.ID, Kar_Work.Wor_Radif, Bim_Spec.Per_Bim, Bim_Spec.Per_LName, Bim_Spec.Per_FName, Kar_Work.Wor_Days,
    Kar_Work.Wor_Wage, Kar_Work.Wor_TotW, Kar_Work.Wor_JobCod, Kar_Work.Wor_JobName
FROM Kar_Work LEFT JOIN Bim_Spec ON Bim_Spec.Per_ID = Kar_Work.Per_ID;

-- Positions 8, 14 and 53 are not read by the employee list, but it sizes every column up to 53. The photo itself
-- stays out of the grid; QSupport reads it.
CREATE VIEW listBIms_specSuport AS
SELECT Bim_Spec.Per_ID, Bim_Spec.Per_Bim, Bim_Spec.Per_Pers, Bim_Spec.Per_LName, Bim_Spec.Per_FName,
    Bim_Spec.Per_DName, Bim_Spec.Per_IdNo, Bim_Spec.Per_BDate, Bim_Spec.Per_IdPl1, Bim_Spec.Per_Sex, Bim_Spec.Per_Nat,
    Bim_Spec.Per_Job, Bim_Spec.Per_JobName, Bim_Spec.Per_NatCod, Bim_Spec.per_IDPL2,
    Support.risuID, Support.risuLname, Support.risuFname, Support.risuDname, Support.SexCode, Support.NationCode,
    Support.risuBdate, Support.risuIDno, Support.risuSerial1, Support.risuSerial2, Support.risuIDcode,
    Support.risuIDplc, Support.BirthCityCode, Support.risuNatCode, Support.risuADRS, Support.risuADRSpost,
    Support.risuADRStel, Support.telCODE, Support.CellPhoneNO, Support.bornCountry, Support.emailADRS,
    Support.Language1, Support.otherLANG, Support.AmountStudy, Support.FieldStudy, Support.CFFname1, Support.CFLname1,
    Support.CFFname2, Support.CFLname2, Support.CFcell1, Support.CFcell2, Support.CFcityCode1, Support.CFcityCode2,
    Support.CFtel1, Support.CFtel2, Support.CFadrs1, Support.CFadrs2, Support.Bim_pers, Support.PhotoSize1
FROM Bim_Spec LEFT JOIN Support ON Support.risuID = Bim_Spec.Per_Bim AND Support.Bim_pers = Bim_Spec.Per_Pers;

CREATE VIEW QSupport AS
SELECT Support.risuID, Support.Photo, Support.PhotoSize1 FROM Support;

-- The copy of a list's rows filters it as "kar_Work.ID": read it under that alias.
CREATE VIEW Qkar_work_new AS
SELECT Kar_Work.ID, Kar_Work.Per_ID, Kar_Work.Wor_Radif, Kar_Work.Wor_Days, Kar_Work.Wor_Wage, Kar_Work.Wor_TotW,
    Kar_Work.Wor_RMaz, Kar_Work.Wor_TotE, Kar_Work.Wor_TotM, Kar_Work.Wor_TotH, Kar_Work.Wor_BimK, Kar_Work.Wor_SDate,
    Kar_Work.Wor_EDate, Kar_Work.WOR_FLAG, Kar_Work.WOR_OPNO, Kar_Work.WOR_UPDATE, Kar_Work.Wor_JobCod,
    Kar_Work.Wor_JobName, Kar_Work.Wor_Pym, Kar_Work.Wor_INC, Kar_Work.Wor_SPOUSE, Kar_Work.Wor_INC_DD, Kar_Mon.MonPym
FROM Kar_Work INNER JOIN Kar_Mon ON Kar_Mon.ID = Kar_Work.ID;

CREATE VIEW Qkar_mon1 AS
SELECT Kar_Spec.Kar_Code, Kar_Mon.Mon_YY, Kar_Mon.Mon_MM, Kar_Mon.Mon_Seq, Kar_Mon.ID
FROM Kar_Mon INNER JOIN Kar_Spec ON Kar_Spec.Kar_ID = Kar_Mon.Mon_Kar_ID;
