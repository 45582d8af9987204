-- Statistics database (QL_ESTADISTICAS): one per server, beside the business databases. Its
-- configuration table holds the FTP settings of the transfer server (FTP_CODIGOCTA, FTP_SERVER,
-- FTP_USER, FTP_PASS), the command time-out (TIMEOUT, group "BaseDeDatos") and the two remote
-- control server attempts (GRSERVER, GRDBNAME, GRUSER, GRPASS and the same keys ending in 1).
-- Writers store keys trimmed and in upper case; every text compares as SQL Server compares it.

CREATE TABLE TA_CONFIGURACION (
  Grupo           varchar(50) COLLATE SQLSERVER,
  Clave           varchar(100) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
  Valor           varchar(1000) COLLATE SQLSERVER,
  PoliticaNegocio bit DEFAULT 0,
  ValorAux        varchar(1000) COLLATE SQLSERVER,
  Descripcion     varchar(100) COLLATE SQLSERVER
);
