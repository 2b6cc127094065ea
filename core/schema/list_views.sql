-- The five saved queries of the monthly lists, in their 1403 form. The delivered working database runs this file
-- and so does the 1403 upgrade, which first removes the older forms; the removals find nothing in a fresh build.
-- Readers take columns by position, so the column order is the contract. Jet's "+" on texts is written "||".
--
-- Lists are ordered by period with the century put back (a two-digit year of 50 or more is 13YY, below 50 14YY;
-- a four-digit year stands as it is), so 0001 comes before 9912. The expression is the one ListPeriod.h gives.

DROP VIEW IF EXISTS QSumOfKar_Work;
DROP VIEW IF EXISTS QKar_Work;
DROP VIEW IF EXISTS QKar_Mon;
DROP VIEW IF EXISTS QFindKar_Mon;
DROP VIEW IF EXISTS QFindKar_Work;

CREATE VIEW QKar_Work AS
SELECT Kar_Mon.ID, Kar_Spec.Kar_Code, Kar_Spec.Kar_Name, Kar_Spec.Kar_Mang, Kar_Spec.Kar_Adrs, Kar_Mon.Mon_YY,
    Kar_Mon.Mon_MM, Kar_Mon.Mon_Seq, Kar_Mon.MonPym, Bim_Spec.Per_Bim, Bim_Spec.Per_LName, Bim_Spec.Per_FName,
    Bim_Spec.Per_Sex, Bim_Spec.Per_Nat, Bim_Spec.Per_DName, Bim_Spec.Per_IdNo, Bim_Spec.Per_IdPl1, Bim_Spec.Per_BDate,
    Bim_Spec.Per_JobName, Kar_Work.Wor_Radif, Kar_Work.Wor_Days, Kar_Work.Wor_Wage, Kar_Work.Wor_TotW,
    Kar_Work.Wor_RMaz, Kar_Work.Wor_TotE, Kar_Work.Wor_TotM, Kar_Work.Wor_TotH, Kar_Work.Wor_BimK, Kar_Work.Wor_SDate,
    Kar_Work.Wor_EDate, Kar_Work.Wor_Jobcod, Kar_Work.wor_JobName, Kar_Work.Wor_INC, Kar_Work.Wor_SPOUSE,
    Bim_Spec.Per_Job, Bim_Spec.Per_NatCod, Kar_Work.Per_ID, Kar_Spec.Kar_pym,
    (Kar_Work.Wor_INC * Kar_Work.Wor_Days) AS DSK_INC
FROM Kar_Spec LEFT JOIN (Kar_Mon LEFT JOIN (Kar_Work LEFT JOIN Bim_Spec ON Kar_Work.Per_ID=Bim_Spec.Per_ID)
    ON Kar_Mon.ID=Kar_Work.ID) ON Kar_Spec.Kar_ID=Kar_Mon.Mon_Kar_ID
WHERE (((Kar_Mon.MonPym)=kar_spec.kar_pym));

CREATE VIEW QKar_Mon AS
SELECT Kar_Mon.ID, Kar_Mon.Mon_YY, Kar_Mon.Mon_MM, Kar_Spec.Kar_Code, Kar_Spec.Kar_Name, Kar_Spec.Kar_Mang,
    Kar_Spec.Kar_Adrs, Kar_Mon.Mon_Seq, Kar_Mon.MonPym, Kar_Mon.Mon_Bimeh, Kar_Mon.Mon_Tdd, Kar_Mon.Mon_TRooz,
    Kar_Mon.Mon_TMah, Kar_Mon.Mon_TMaz, Kar_Mon.Mon_TMash, Kar_Mon.Mon_TTotl, Kar_Mon.Mon_BimK, Kar_Mon.Mon_BimF,
    Kar_Mon.Mon_BimB, Kar_Mon.Mon_Bimh, Kar_Mon.Mon_Disk, Kar_Mon.Mon_INC, Kar_Mon.Mon_SPOUSE, Kar_Mon.Mon_DSK_INC,
    Kar_Spec.Kar_pym || '  : رديف پيمان ,   ' || Kar_Spec.Kar_code AS karCode, Kar_Spec.Kar_ID
FROM Kar_Spec
INNER JOIN Kar_Mon ON (Kar_Spec.Kar_pym = Kar_Mon.MonPym) AND (Kar_Spec.Kar_ID = Kar_Mon.Mon_Kar_ID);

CREATE VIEW QSumOfKar_Work AS
SELECT Kar_Work.ID, Count(Kar_Work.Per_ID) AS CountOfWor_Bim, Sum(Kar_Work.Wor_Days) AS SumOfWor_Days,
    Sum(Kar_Work.Wor_Wage) AS SumOfWor_Wage, Sum(Kar_Work.Wor_TotW) AS SumOfWor_TotW,
    Sum(Kar_Work.Wor_RMaz) AS SumOfWor_RMaz, Sum(Kar_Work.Wor_TotM) AS SumOfWor_TotM,
    Sum(Kar_Work.Wor_TotH) AS SumOfWor_TotH, Sum(Kar_Work.Wor_BimK) AS SumOfWor_BimK,
    Sum(Kar_Work.Wor_INC) AS SumOfWor_TotINC, Sum(Kar_Work.Wor_SPOUSE) AS SumOfWor_TotSPOUSE,
    Sum(Kar_Work.Wor_INC_DD) AS SumOfWor_TotIncDD
FROM Kar_Work
GROUP BY Kar_Work.ID;

CREATE VIEW QFindKar_Mon AS
SELECT Max(Mon_YY || Mon_mm) AS Dat, Kar_Mon.ID, Kar_Mon.Mon_YY, Kar_Mon.Mon_MM, Kar_Mon.Mon_Kar_ID,
    Kar_Mon.Mon_Seq, Kar_Mon.MonPym, Kar_Mon.Mon_Bimeh, Kar_Mon.Mon_Tdd, Kar_Mon.Mon_TRooz, Kar_Mon.Mon_TMah,
    Kar_Mon.Mon_TMaz, Kar_Mon.Mon_TMash, Kar_Mon.Mon_TTotl, Kar_Mon.Mon_BimK, Kar_Mon.Mon_BimF, Kar_Mon.Mon_BimB,
    Kar_Mon.Mon_Type, Kar_Mon.Mon_Step, Kar_Mon.Mon_LType, Kar_Mon.Mon_Disk, Kar_Mon.Mon_Bimh, Kar_Mon.Mon_INC,
    Kar_Mon.Mon_SPOUSE, Kar_Mon.Mon_DSK_INC
From Kar_Mon, kar_spec
where Kar_Mon.monpym = kar_spec.kar_pym
GROUP BY Kar_Mon.ID, Kar_Mon.Mon_YY, Kar_Mon.Mon_MM, Kar_Mon.Mon_Kar_ID, Kar_Mon.Mon_Seq, Kar_Mon.MonPym,
    Kar_Mon.Mon_Bimeh, Kar_Mon.Mon_Tdd, Kar_Mon.Mon_TRooz, Kar_Mon.Mon_TMah, Kar_Mon.Mon_TMaz, Kar_Mon.Mon_TMash,
    Kar_Mon.Mon_TTotl, Kar_Mon.Mon_BimK, Kar_Mon.Mon_BimF, Kar_Mon.Mon_BimB, Kar_Mon.Mon_Type, Kar_Mon.Mon_Step,
    Kar_Mon.Mon_LType, Kar_Mon.Mon_Disk, Kar_Mon.Mon_Bimh, Kar_Mon.Mon_INC, Kar_Mon.Mon_SPOUSE, Kar_Mon.Mon_DSK_INC
ORDER BY Max(CASE WHEN length(Kar_Mon.Mon_YY) = 2 THEN CASE WHEN Kar_Mon.Mon_YY >= '50' THEN '13' ELSE '14' END
    ELSE '' END || Kar_Mon.Mon_YY || Kar_Mon.Mon_MM) DESC , Kar_Mon.Mon_Seq DESC;

-- A row always has its list (the key is enforced), so the rows lead and the list joins them.
CREATE VIEW QFindKar_Work AS
SELECT Max(Mon_YY || Mon_mm) AS Dat, Kar_Mon.ID, Kar_Mon.Mon_YY, Kar_Mon.Mon_MM, Kar_Mon.Mon_Kar_ID,
    Kar_Mon.Mon_Seq, Kar_Mon.MonPym, Kar_Mon.Mon_Bimeh, Kar_Mon.Mon_Tdd, Kar_Mon.Mon_TRooz, Kar_Mon.Mon_TMah,
    Kar_Mon.Mon_TMaz, Kar_Mon.Mon_TMash, Kar_Mon.Mon_TTotl, Kar_Mon.Mon_BimK, Kar_Mon.Mon_BimF, Kar_Mon.Mon_BimB,
    Kar_Mon.Mon_Type, Kar_Mon.Mon_Step, Kar_Mon.Mon_LType, Kar_Mon.Mon_Disk, Kar_Mon.Mon_Bimh, Kar_Work.Wor_Jobcod,
    Kar_Work.wor_JobName, Kar_Work.Wor_INC, Kar_Work.Wor_SPOUSE, Kar_Work.Wor_INC_DD
FROM Kar_Work LEFT JOIN Kar_Mon ON Kar_Mon.ID = Kar_Work.ID
GROUP BY Kar_Mon.ID, Kar_Mon.Mon_YY, Kar_Mon.Mon_MM, Kar_Mon.Mon_Kar_ID, Kar_Mon.Mon_Seq, Kar_Mon.MonPym,
    Kar_Mon.Mon_Bimeh, Kar_Mon.Mon_Tdd, Kar_Mon.Mon_TRooz, Kar_Mon.Mon_TMah, Kar_Mon.Mon_TMaz, Kar_Mon.Mon_TMash,
    Kar_Mon.Mon_TTotl, Kar_Mon.Mon_BimK, Kar_Mon.Mon_BimF, Kar_Mon.Mon_BimB, Kar_Mon.Mon_Type, Kar_Mon.Mon_Step,
    Kar_Mon.Mon_LType, Kar_Mon.Mon_Disk, Kar_Mon.Mon_Bimh, Kar_Work.Wor_Jobcod, Kar_Work.wor_JobName,
    Kar_Work.Wor_INC, Kar_Work.Wor_SPOUSE, Kar_Work.Wor_INC_DD
ORDER BY Max(CASE WHEN length(Kar_Mon.Mon_YY) = 2 THEN CASE WHEN Kar_Mon.Mon_YY >= '50' THEN '13' ELSE '14' END
    ELSE '' END || Kar_Mon.Mon_YY || Kar_Mon.Mon_MM) DESC , Kar_Mon.Mon_Seq DESC;
