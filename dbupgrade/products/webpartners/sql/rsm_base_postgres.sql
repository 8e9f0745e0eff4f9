-- The web-partners database at version 1 (PostgreSQL).
-- Each table names the versions whose steps read or change it.

-- PLM_TYPE_DOSSIER: dossier types: target product and help (2)
CREATE TABLE PLM_TYPE_DOSSIER (
    ID_TYPE INTEGER NOT NULL,
    CONSTRAINT PK_PLM_TYPE_DOSSIER PRIMARY KEY (ID_TYPE)
);
-- VQ_APPLI: products of the suite: the product's versions (2)
CREATE TABLE VQ_APPLI (
    ID_APPLI NUMERIC(10) NOT NULL,
    CODE VARCHAR(30),
    NOM VARCHAR(80),
    PROG VARCHAR(20),
    VERSION_PRG VARCHAR(8),
    VERSION_BD VARCHAR(2),
    CONSTRAINT PK_VQ_APPLI PRIMARY KEY (ID_APPLI)
);
-- The program version at 1 is the fixture's own.
INSERT INTO VQ_APPLI (ID_APPLI, CODE, NOM, PROG, VERSION_PRG, VERSION_BD) VALUES (1, 'RSM', 'Rasmira', '', '01.00.00', '01');
INSERT INTO PLM_TYPE_DOSSIER (ID_TYPE) VALUES (1);
