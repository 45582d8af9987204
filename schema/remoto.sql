-- Remote control database: the request queue of package transfers and the control totals that
-- senders and receivers report. Every text compares as SQL Server compares it; dates are ISO text.

-- One request per package asked of a point of sale (Ruta: branch code, "-", database name).
-- Pendiente 1 while open; Archivo empty (or NULL, as the central server may queue it) until the
-- point of sale answers with its archive.
CREATE TABLE CONTROL_ENVIO (
  ID           INTEGER PRIMARY KEY AUTOINCREMENT,
  IDCliente    varchar(30) COLLATE SQLSERVER NOT NULL,
  Archivo      varchar(255) COLLATE SQLSERVER DEFAULT '',
  Ruta         varchar(100) COLLATE SQLSERVER NOT NULL,
  FechaHora    datetime,
  Pendiente    smallint NOT NULL DEFAULT 1,
  FhDesde      datetime,
  FhHasta      datetime,
  Retransmitir smallint DEFAULT 0,
  Tipo         char(1) COLLATE SQLSERVER
);
CREATE INDEX IX_CONTROL_ENVIO_CLIENTE ON CONTROL_ENVIO (IDCliente, Pendiente, FechaHora);

-- Control totals of a synchronisation (idSincro) of a client: the sender's figures in IMPORTETPV
-- and REGISTROSTPV, the receiver's in IMPORTE and REGISTROS. SINCRONIZADO 1 once copied into the
-- client's business database.
CREATE TABLE MV_TRANSMISIONESCTROL (
  ID           INTEGER PRIMARY KEY AUTOINCREMENT,
  TIPO         char(1) COLLATE SQLSERVER,
  TRANSMISION  int,
  UNEGOCIO     varchar(4) COLLATE SQLSERVER,
  TABLA        varchar(30) COLLATE SQLSERVER,
  FECHA        datetime,
  CODIGO       varchar(30) COLLATE SQLSERVER,
  SUCURSAL     varchar(4) COLLATE SQLSERVER,
  IMPORTE      money DEFAULT 0,
  IMPORTETPV   money DEFAULT 0,
  REGISTROS    int DEFAULT 0,
  REGISTROSTPV int DEFAULT 0,
  TPV          varchar(4) COLLATE SQLSERVER,
  PDV_ORG      varchar(4) COLLATE SQLSERVER,
  IDCLIENTE    varchar(30) COLLATE SQLSERVER,
  SINCRONIZADO smallint DEFAULT 0,
  idSincro     int
);
CREATE INDEX IX_MV_TRANSMISIONESCTROL_SINCRO ON MV_TRANSMISIONESCTROL (IDCLIENTE, idSincro, TABLA, TPV);

-- Bodies of the stored procedures that "exec name args" runs, arguments bound as ?1..?n.
CREATE TABLE PROCEDIMIENTOS (
  NOMBRE varchar(128) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
  CUERPO text COLLATE SQLSERVER NOT NULL
);

-- sp_ActualizaControl(IDCliente ?1, Archivo ?2, ID ?3, Ruta ?4, Pendiente ?5, FhDesde ?6, FhHasta ?7,
-- Retransmitir ?8, Tipo ?9, ?10 unused): a point of sale answers request ?3 of client ?1 with its
-- archive; with no such request (a send made by hand) the answer is recorded as a request of its
-- own. An empty archive name (a download that failed) changes nothing: the request keeps the
-- archive it was answered with, so the next cycle tries the download again.
INSERT INTO PROCEDIMIENTOS (NOMBRE, CUERPO) VALUES ('sp_ActualizaControl',
'UPDATE CONTROL_ENVIO SET Archivo = ?2, Pendiente = ?5 WHERE ID = ?3 AND IDCliente = ?1 AND ?2 <> '''';
INSERT INTO CONTROL_ENVIO (IDCliente, Archivo, Ruta, FechaHora, Pendiente, FhDesde, FhHasta, Retransmitir, Tipo)
  SELECT ?1, ?2, ?4, strftime(''%Y-%m-%d %H:%M:%S'', ''now'', ''localtime''), ?5, ?6, ?7, ?8, ?9
  WHERE ?2 <> '''' AND NOT EXISTS (SELECT 1 FROM CONTROL_ENVIO WHERE ID = ?3 AND IDCliente = ?1)');
