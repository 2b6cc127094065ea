-- The earlier edition's saved queries: older forms without the workshop's contract row, the job columns of the
-- rows and the 1403 columns. Its header editor hints boxes 9 to 11 from positions 5 to 7 of the sums, so the
-- benefits sum stands last.

CREATE VIEW QSumOfKar_Work AS
SELECT Kar_Work.ID, Count(Kar_Work.Per_ID) AS CountOfWor_Bim, Sum(Kar_Work.Wor_Days) AS SumOfWor_Days,
    Sum(Kar_Work.Wor_Wage) AS SumOfWor_Wage, Sum(Kar_Work.Wor_TotW) AS SumOfWor_TotW,
    Sum(Kar_Work.Wor_TotM) AS SumOfWor_TotM, Sum(Kar_Work.Wor_TotH) AS SumOfWor_TotH,
    Sum(Kar_Work.Wor_BimK) AS SumOfWor_BimK, Sum(Kar_Work.Wor_RMaz) AS SumOfWor_RMaz
FROM Kar_Work
GROUP BY Kar_Work.ID;

CREATE VIEW QKar_Mon AS
SELECT Kar_Mon.ID, Kar_Mon.Mon_YY, Kar_Mon.Mon_MM, Kar_Spec.Kar_Code, Kar_Spec.Kar_Name, Kar_Spec.Kar_Mang,
    Kar_Spec.Kar_Adrs, Kar_Mon.Mon_Seq, Kar_Mon.MonPym, Kar_Mon.Mon_Bimeh, Kar_Mon.Mon_Tdd, Kar_Mon.Mon_TRooz,
    Kar_Mon.Mon_TMah, Kar_Mon.Mon_TMaz, Kar_Mon.Mon_TMash, Kar_Mon.Mon_TTotl, Kar_Mon.Mon_BimK, Kar_Mon.Mon_BimF,
    Kar_Mon.Mon_BimB, Kar_Mon.Mon_Bimh, Kar_Mon.Mon_Disk, Kar_Spec.Kar_ID
FROM Kar_Spec INNER JOIN Kar_Mon ON Kar_Spec.Kar_ID = Kar_Mon.Mon_Kar_ID;

-- Also the migration's Qkar_work. The first 30 columns stand in the record order of the printed wage list.
CREATE VIEW QKar_Work AS
SELECT Kar_Mon.ID, Kar_Spec.Kar_Code, Kar_Spec.Kar_Name, Kar_Spec.Kar_Mang, Kar_Spec.Kar_Adrs, Kar_Mon.Mon_YY,
    Kar_Mon.Mon_MM, Kar_Mon.Mon_Seq, Kar_Mon.MonPym, Bim_Spec.Per_Bim, Bim_Spec.Per_LName, Bim_Spec.Per_FName,
    Bim_Spec.Per_Sex, Bim_Spec.Per_DName, Bim_Spec.Per_IdNo, Bim_Spec.Per_IdPl1, Bim_Spec.Per_BDate,
    Bim_Spec.Per_JobName, Kar_Work.Wor_Radif, Kar_Work.Wor_Days, Kar_Work.Wor_Wage, Kar_Work.Wor_TotW,
    Kar_Work.Wor_RMaz, Kar_Work.Wor_TotE, Kar_Work.Wor_TotM, Kar_Work.Wor_TotH, Kar_Work.Wor_BimK,
    Kar_Work.Wor_SDate, Kar_Work.Wor_EDate, Bim_Spec.Per_Job, Bim_Spec.Per_Nat, Kar_Work.Per_ID
FROM (Kar_Spec INNER JOIN Kar_Mon ON Kar_Spec.Kar_ID = Kar_Mon.Mon_Kar_ID)
    LEFT JOIN (Kar_Work LEFT JOIN Bim_Spec ON Kar_Work.Per_ID = Bim_Spec.Per_ID) ON Kar_Mon.ID = Kar_Work.ID;

CREATE VIEW QFindKar_Mon AS
SELECT Max(Mon_YY || Mon_mm) AS Dat, Kar_Mon.ID, Kar_Mon.Mon_YY, Kar_Mon.Mon_MM, Kar_Mon.Mon_Kar_ID,
    Kar_Mon.Mon_Seq, Kar_Mon.MonPym, Kar_Mon.Mon_Bimeh, Kar_Mon.Mon_Tdd, Kar_Mon.Mon_TRooz, Kar_Mon.Mon_TMah,
    Kar_Mon.Mon_TMaz, Kar_Mon.Mon_TMash, Kar_Mon.Mon_TTotl, Kar_Mon.Mon_BimK, Kar_Mon.Mon_BimF, Kar_Mon.Mon_BimB,
    Kar_Mon.Mon_Type, Kar_Mon.Mon_Step, Kar_Mon.Mon_LType, Kar_Mon.Mon_Disk, Kar_Mon.Mon_Bimh
FROM Kar_Mon
GROUP BY Kar_Mon.ID
ORDER BY Max(Mon_YY || Mon_mm) DESC, Kar_Mon.Mon_Seq DESC;

CREATE VIEW QFindKar_Work AS
SELECT Max(Mon_YY || Mon_mm) AS Dat, Kar_Mon.ID, Kar_Mon.Mon_YY, Kar_Mon.Mon_MM, Kar_Mon.Mon_Kar_ID,
    Kar_Mon.Mon_Seq, Kar_Mon.MonPym, Kar_Mon.Mon_Bimeh, Kar_Mon.Mon_Tdd, Kar_Mon.Mon_TRooz, Kar_Mon.Mon_TMah,
    Kar_Mon.Mon_TMaz, Kar_Mon.Mon_TMash, Kar_Mon.Mon_TTotl, Kar_Mon.Mon_BimK, Kar_Mon.Mon_BimF, Kar_Mon.Mon_BimB,
    Kar_Mon.Mon_Type, Kar_Mon.Mon_Step, Kar_Mon.Mon_LType, Kar_Mon.Mon_Disk, Kar_Mon.Mon_Bimh
FROM Kar_Mon RIGHT JOIN Kar_Work ON Kar_Mon.ID = Kar_Work.ID
GROUP BY Kar_Mon.ID
ORDER BY Max(Mon_YY || Mon_mm) DESC, Kar_Mon.Mon_Seq DESC;

CREATE VIEW List_Work AS
SELECT Kar_Work.ID, Kar_Work.Wor_Radif, Bim_Spec.Per_Bim, Bim_Spec.Per_LName, Bim_Spec.Per_FName, Kar_Work.Wor_Days,
    Kar_Work.Wor_Wage, Kar_Work.Wor_TotW
FROM Kar_Work LEFT JOIN Bim_Spec ON Bim_Spec.Per_ID = Kar_Work.Per_ID;

-- The employee list; its first 13 columns stand where the later edition's employee list has them.
CREATE VIEW ListBim_Spec AS
SELECT Per_ID, Per_Bim, Per_Pers, Per_LName, Per_FName, Per_DName, Per_IdNo, Per_BDate, Per_IdPl1, Per_Sex, Per_Nat,
    Per_Job, Per_JobName
FROM Bim_Spec;
