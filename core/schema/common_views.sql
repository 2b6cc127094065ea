-- Saved queries that both databases hold in the same form.

CREATE VIEW List_Mon AS
SELECT Kar_Mon.ID, Kar_Mon.Mon_Kar_ID, Kar_Spec.Kar_Code, Kar_Spec.Kar_Name, Kar_Mon.Mon_YY, Kar_Mon.Mon_MM,
    Kar_Mon.Mon_Seq, Kar_Mon.Mon_Bimeh, Kar_Mon.Mon_LType, Kar_Mon.Mon_Disk
FROM Kar_Mon LEFT JOIN Kar_Spec ON Kar_Spec.Kar_ID = Kar_Mon.Mon_Kar_ID;

-- The wage window hides the first two columns and marks the grid as sorted on the second.
CREATE VIEW ListBim_Wage AS
SELECT Per_ID, Per_YY || Per_MM AS Dat, Per_YY, Per_MM, Per_Wage, Per_RMaz
FROM Bim_Wage
ORDER BY Per_ID, Per_YY || Per_MM;

-- Newest period first: the row editor takes the first row not after the list's period as the wage in force.
CREATE VIEW QFindBim_Wage AS
SELECT Per_YY || Per_MM AS Dat, Per_ID, Per_Wage, Per_RMaz
FROM Bim_Wage
ORDER BY Per_YY || Per_MM DESC;
