-- The works tables of the map (map state of a work's locations, works-zone shapes in WKB), as
-- the cemetery product's works version step defines them, for a PostgreSQL site. XMIN and XMAX
-- are system column names there, so the works-zone table keeps its names quoted in upper case.
CREATE TABLE KM_CARTO_TRAV (CD_T NUMERIC(10) NOT NULL, CLE_EMPL NUMERIC(10) NOT NULL,
  ID_CARTO_EMPL VARCHAR(150), DT_DEBUT_PREV NUMERIC(20), DT_DEBUT NUMERIC(20),
  DT_FIN_PREV NUMERIC(20), DT_FIN NUMERIC(20), IMPACTE_TRAV CHAR(1), ACCESSIBLE CHAR(1),
  CONSTRAINT PK_KM_CARTO_TRAV PRIMARY KEY (CD_T, CLE_EMPL));
CREATE TABLE "KM_COUCHE_TRAV" ("ID" NUMERIC(10) NOT NULL, "CD_T" NUMERIC(10),
  "PRATICABLE" NUMERIC(10), "GEOMETRIE" BYTEA, "XMIN" DECIMAL(10,2), "YMIN" DECIMAL(10,2),
  "XMAX" DECIMAL(10,2), "YMAX" DECIMAL(10,2), CONSTRAINT "PK_KM_COUCHE_TRAV" PRIMARY KEY ("ID"));
