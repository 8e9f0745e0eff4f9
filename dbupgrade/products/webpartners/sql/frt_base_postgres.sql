-- The Ferratil database at version 1 (PostgreSQL).
-- Each table names the versions whose steps read or change it.

-- APPLI: products in the older layout: the product's versions (2)
CREATE TABLE APPLI (
    APPLI_AP VARCHAR(50) NOT NULL,
    DESAPPLI_AP VARCHAR(255),
    VERSION_PRG VARCHAR(10),
    VERSION_BD VARCHAR(10),
    CONSTRAINT PK_APPLI PRIMARY KEY (APPLI_AP)
);
-- FRT_TMPL: templates: kept with their rows (2)
CREATE TABLE FRT_TMPL (
    ID_TMPL NUMERIC(10),
    ID_APP_SOURCE VARCHAR(5),
    XML_TMPL BYTEA,
    STATUS_CODE NUMERIC(1),
    STATUS_DATE CHAR(14),
    STATUS_TXT TEXT
);
-- The program version at 1 is the fixture's own.
INSERT INTO APPLI (APPLI_AP, DESAPPLI_AP, VERSION_PRG, VERSION_BD) VALUES ('FRT', 'Ferratil', '01.00.00', '01');
INSERT INTO FRT_TMPL (ID_TMPL, ID_APP_SOURCE, STATUS_CODE, STATUS_DATE, STATUS_TXT) VALUES (1, 'PLM', 1, '20260101120000', 'Modèle de demande');
