-- Business database: one per company (head office, each branch).
--
-- Column types are the SQL Server names the suite uses; the database layer reads the declared
-- name to give each field its ADO type and size, so a text column's width matters: values bound
-- for a text column narrower than 30 characters are fitted to that width (right-aligned with
-- blanks) when a package is imported, wider ones are trimmed. Short columns therefore hold
-- fixed-width codes only; free text and mnemonics of varying length get 30 characters or more.
--
-- Every text column compares as SQL Server compares it (COLLATE SQLSERVER: letter case and
-- trailing blanks ignored). Dates are ISO text, 'yyyy-mm-dd hh:mm:ss'.
--
-- Exchanged tables carry TRANSMISION (0 or NULL: not sent yet; n: sent in transmission n) and
-- RECEPCION (the reception that brought the row in).

------------------------------------------------------------------------------------------------
-- Bookkeeping of sends and receptions
------------------------------------------------------------------------------------------------

CREATE TABLE MV_TRANSMISIONES (
  ID                    INTEGER PRIMARY KEY AUTOINCREMENT,
  TRANSMISION           int NOT NULL,
  TIPO                  char(1) COLLATE SQLSERVER NOT NULL,
  FECHA                 datetime,
  HORA                  varchar(20) COLLATE SQLSERVER,
  FECHA_DESDE           datetime,
  FECHA_HASTA           datetime,
  RESPONSABLE_ENVIO     varchar(50) COLLATE SQLSERVER,
  RESPONSABLE_RECEPCION varchar(50) COLLATE SQLSERVER,
  REGISTROS_ENVIADOS    int DEFAULT 0,
  REGISTROS_RECIBIDOS   int DEFAULT 0,
  UBICACION_ARCHIVO     varchar(255) COLLATE SQLSERVER,
  ANULADO               bit DEFAULT 0,
  LOG                   text COLLATE SQLSERVER,
  FECHAFIN              datetime,
  DBORIGEN              varchar(50) COLLATE SQLSERVER
);
CREATE INDEX IX_MV_TRANSMISIONES_NUMERO ON MV_TRANSMISIONES (TIPO, TRANSMISION);

CREATE TABLE MV_TRANSMISIONESLOG (
  ID                INTEGER PRIMARY KEY AUTOINCREMENT,
  NRO               int,
  NRORECEP          int,
  TIPO              char(1) COLLATE SQLSERVER NOT NULL,
  TABLA             varchar(50) COLLATE SQLSERVER NOT NULL,
  TC                varchar(30) COLLATE SQLSERVER DEFAULT '',
  FECHA             varchar(30) COLLATE SQLSERVER DEFAULT '',
  REGISTROS         int DEFAULT 0,
  IMPORTE           money DEFAULT 0,
  REGISTROSENVIADOS int,
  IMPORTEENVIADO    money
);
CREATE INDEX IX_MV_TRANSMISIONESLOG_NRO ON MV_TRANSMISIONESLOG (NRO, TIPO, TABLA);

-- Templates of the sending ('T') and receiving ('R') windows; (Nombre, Tipo) is kept unique by
-- the save operation, not by the table.
CREATE TABLE MV_TRANSMISIONESCFG (
  ID                 INTEGER PRIMARY KEY AUTOINCREMENT,
  Nombre             varchar(50) COLLATE SQLSERVER NOT NULL,
  Tipo               char(1) COLLATE SQLSERVER NOT NULL,
  UNegocio           varchar(10) COLLATE SQLSERVER,
  TC                 varchar(10) COLLATE SQLSERVER,
  RutaArchivos       varchar(255) COLLATE SQLSERVER,
  EnviaMail          smallint,
  RetransMaestros    smallint,
  RetransMovimientos smallint,
  TMaestros          varchar(2000) COLLATE SQLSERVER,
  TMovimientos       varchar(2000) COLLATE SQLSERVER
);

-- MV_APLICACION rows already sent, one per row and transmission.
CREATE TABLE AUX_MV_APLICACION_TR (
  ID           INTEGER PRIMARY KEY AUTOINCREMENT,
  IdAplicacion int NOT NULL,
  Transmision  int NOT NULL
);

-- Control totals, copied from the remote control server.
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
  PDV_ORG      varchar(4) COLLATE SQLSERVER
);
CREATE INDEX IX_MV_TRANSMISIONESCTROL_CLAVE ON MV_TRANSMISIONESCTROL (TRANSMISION, FECHA, CODIGO, SUCURSAL, TPV);

------------------------------------------------------------------------------------------------
-- Configuration, users, access log, error record
------------------------------------------------------------------------------------------------

CREATE TABLE TA_CONFIGURACION (
  Grupo           varchar(50) COLLATE SQLSERVER,
  Clave           varchar(100) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
  Valor           varchar(1000) COLLATE SQLSERVER,
  PoliticaNegocio bit DEFAULT 0,
  ValorAux        varchar(1000) COLLATE SQLSERVER,
  Descripcion     varchar(100) COLLATE SQLSERVER,
  TRANSMISION     int DEFAULT 0,
  RECEPCION       int
);

-- Per-user window state; a property with several values has several rows, read in id order.
CREATE TABLE TA_CONFIG_FORM (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  FORMULARIO varchar(100) COLLATE SQLSERVER,
  USUARIO    varchar(50) COLLATE SQLSERVER,
  TIPOOBJETO varchar(50) COLLATE SQLSERVER,
  NOMBRE     varchar(50) COLLATE SQLSERVER,
  PROPIEDAD  varchar(50) COLLATE SQLSERVER,
  DATAFIELD  varchar(50) COLLATE SQLSERVER,
  VALOR      text COLLATE SQLSERVER
);
CREATE INDEX IX_TA_CONFIG_FORM_CLAVE ON TA_CONFIG_FORM (FORMULARIO, USUARIO, TIPOOBJETO, NOMBRE);

CREATE TABLE TA_USUARIOS (
  NOMBRE        varchar(50) COLLATE SQLSERVER NOT NULL,
  GRUPO         varchar(50) COLLATE SQLSERVER NOT NULL,
  ADMINISTRADOR smallint DEFAULT 0,
  UNegocio      varchar(4) COLLATE SQLSERVER,
  verproforma   bit DEFAULT 0,
  SISTEMA       varchar(30) COLLATE SQLSERVER,
  PRIMARY KEY (NOMBRE, GRUPO)
);

CREATE TABLE TA_MENU (
  Menu    varchar(50) COLLATE SQLSERVER NOT NULL,
  Clave   varchar(50) COLLATE SQLSERVER NOT NULL,
  Proceso varchar(100) COLLATE SQLSERVER,
  Nombre  varchar(100) COLLATE SQLSERVER,
  PRIMARY KEY (Menu, Clave)
);

CREATE TABLE TA_TAREAS (
  USUARIO varchar(50) COLLATE SQLSERVER NOT NULL,
  SISTEMA varchar(30) COLLATE SQLSERVER NOT NULL,
  TAREA   varchar(50) COLLATE SQLSERVER NOT NULL,
  PRIMARY KEY (USUARIO, SISTEMA, TAREA)
);

-- One row per start of a program of the suite; Ingreso and Egreso are text "dd/mm/yy hh:mm".
CREATE TABLE Control_Acceso (
  id            INTEGER PRIMARY KEY AUTOINCREMENT,
  Maquina       varchar(50) COLLATE SQLSERVER,
  Usuario       varchar(50) COLLATE SQLSERVER,
  Formulario    varchar(50) COLLATE SQLSERVER,
  Tarea         varchar(100) COLLATE SQLSERVER,
  Ingreso       varchar(30) COLLATE SQLSERVER,
  Egreso        varchar(30) COLLATE SQLSERVER,
  NombreUsuario varchar(50) COLLATE SQLSERVER
);

-- Failed SQL scripts; fecha is text "dd/mm/yy hh:mm".
CREATE TABLE AUX_ERR (
  ID          INTEGER PRIMARY KEY AUTOINCREMENT,
  Proceso     varchar(100) COLLATE SQLSERVER,
  fecha       varchar(30) COLLATE SQLSERVER,
  Error       int,
  Descripcion varchar(250) COLLATE SQLSERVER,
  sql         text COLLATE SQLSERVER,
  PC          varchar(50) COLLATE SQLSERVER,
  Usuario     varchar(50) COLLATE SQLSERVER
);

-- Stock shortages reported from an article lookup; every column is written as text.
CREATE TABLE V_MV_FALTANTES (
  ID          INTEGER PRIMARY KEY AUTOINCREMENT,
  FechaHora   varchar(30) COLLATE SQLSERVER,
  IdArticulo  varchar(25) COLLATE SQLSERVER,
  Descripcion varchar(150) COLLATE SQLSERVER,
  Usuario     varchar(50) COLLATE SQLSERVER
);

-- Points of sale that send to this database. Franquicia is text read as a truth value,
-- intervalo the sending interval (blank or "0": the point of sale sends nothing by itself).
CREATE TABLE V_TA_TPV (
  CODIGO           varchar(4) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
  DESCRIPCION      varchar(100) COLLATE SQLSERVER,
  SUCURSAL         varchar(4) COLLATE SQLSERVER,
  DBNAME           varchar(50) COLLATE SQLSERVER,
  UNEGOCIO         varchar(4) COLLATE SQLSERVER,
  Franquicia       varchar(10) COLLATE SQLSERVER,
  intervalo        varchar(10) COLLATE SQLSERVER,
  CONECTADO        smallint DEFAULT 0,
  ULTIMA_DETECCION varchar(30) COLLATE SQLSERVER,
  PEND_CLIENTES    smallint DEFAULT 0,
  PEND_PROVEEDORES smallint DEFAULT 0,
  PEND_TABLAS      smallint DEFAULT 0,
  PEND_ARTICULOS   smallint DEFAULT 0,
  PEND_PRECIOS     smallint DEFAULT 0
);

-- Bodies of the stored procedures that "exec name args" runs, arguments bound as ?1..?n.
CREATE TABLE PROCEDIMIENTOS (
  NOMBRE varchar(128) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
  CUERPO text COLLATE SQLSERVER NOT NULL
);

-- The leases of the jobs running on this database (schema/arriendos.sql says what they hold).
CREATE TABLE QL_ARRIENDOS (
  NOMBRE     varchar(120) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
  DUENO      varchar(200) COLLATE SQLSERVER NOT NULL,
  DESDE      datetime NOT NULL,
  VENCE      datetime NOT NULL,
  SEGUNDOS   int NOT NULL,
  RENOVACION bigint NOT NULL
);

CREATE TABLE QL_ARRIENDOS_VISTOS (
  NOMBRE     varchar(120) COLLATE SQLSERVER NOT NULL,
  OBSERVADOR varchar(200) COLLATE SQLSERVER NOT NULL,
  DUENO      varchar(200) COLLATE SQLSERVER NOT NULL,
  RENOVACION bigint NOT NULL,
  VISTO      bigint NOT NULL,
  PRIMARY KEY (NOMBRE, OBSERVADOR)
);

-- The request each send answered (schema/arriendos.sql says what it holds).
CREATE TABLE QL_ENVIOS_SOLICITUD (
  TRANSMISION int NOT NULL PRIMARY KEY,
  SOLICITUD   int,
  ARCHIVO     varchar(255) COLLATE SQLSERVER
);

-- A branch's requests whose package the head office could not read (schema/arriendos.sql).
CREATE TABLE QL_SOLICITUDES_NO_LEIDAS (
  SOLICITUD  int NOT NULL PRIMARY KEY,
  RUTA       varchar(100) COLLATE SQLSERVER NOT NULL,
  ARCHIVO    varchar(255) COLLATE SQLSERVER,
  MOTIVO     varchar(1000) COLLATE SQLSERVER,
  FECHA      datetime
);

-- The sender and the package of each finished reception (schema/arriendos.sql).
CREATE TABLE QL_RECEPCIONES (
  RECEPCION   int NOT NULL PRIMARY KEY,
  RUTA        varchar(100) COLLATE SQLSERVER,
  BASE        varchar(100) COLLATE SQLSERVER,
  TRANSMISION int,
  DIGESTO     varchar(64) COLLATE SQLSERVER,
  SOLICITUD   int,
  ARCHIVO     varchar(255) COLLATE SQLSERVER
);
CREATE INDEX IX_QL_RECEPCIONES_RUTA ON QL_RECEPCIONES (RUTA, TRANSMISION);
CREATE INDEX IX_QL_RECEPCIONES_SOLICITUD ON QL_RECEPCIONES (SOLICITUD);

------------------------------------------------------------------------------------------------
-- Accounting
------------------------------------------------------------------------------------------------

CREATE TABLE MA_CUENTAS (
  CODIGO         varchar(30) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
  DESCRIPCION    varchar(100) COLLATE SQLSERVER,
  CodigoOpcional varchar(30) COLLATE SQLSERVER,
  TipoVista      varchar(2) COLLATE SQLSERVER,
  EsResumen      bit DEFAULT 0,
  Imputable      bit DEFAULT 1,
  Nivel          smallint,
  TRANSMISION    int DEFAULT 0,
  RECEPCION      int
);

CREATE TABLE MA_CUENTASADIC (
  CODIGO       varchar(30) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
  RAZON_SOCIAL varchar(100) COLLATE SQLSERVER,
  CUIT         varchar(30) COLLATE SQLSERVER,
  CONDIVA      smallint,
  DOMICILIO    varchar(100) COLLATE SQLSERVER,
  LOCALIDAD    varchar(60) COLLATE SQLSERVER,
  TELEFONO     varchar(30) COLLATE SQLSERVER,
  EMAIL        varchar(100) COLLATE SQLSERVER,
  TRANSMISION  int DEFAULT 0,
  RECEPCION    int
);

CREATE TABLE MA_CUENTASSUC (
  CODIGO      varchar(30) COLLATE SQLSERVER NOT NULL,
  SUCURSAL    int NOT NULL,
  DOMICILIO   varchar(100) COLLATE SQLSERVER,
  LOCALIDAD   varchar(60) COLLATE SQLSERVER,
  TELEFONO    varchar(30) COLLATE SQLSERVER,
  TRANSMISION int DEFAULT 0,
  RECEPCION   int,
  PRIMARY KEY (CODIGO, SUCURSAL)
);

CREATE TABLE MV_EJERCICIOS (
  PERIODO         int NOT NULL PRIMARY KEY,
  DESCRIPCION     varchar(100) COLLATE SQLSERVER,
  [FECHA DESDE]   datetime NOT NULL,
  [FECHA HASTA]   datetime NOT NULL,
  CERRADO         bit DEFAULT 0,
  TRANSMISION     int DEFAULT 0,
  RECEPCION       int
);

CREATE TABLE TA_CCOSTO (
  CODIGO      varchar(4) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
  DESCRIPCION varchar(100) COLLATE SQLSERVER,
  TRANSMISION int DEFAULT 0,
  RECEPCION   int
);

-- Entry lines. An entry (voucher) is PERIODO, TIPO_REG, MES_OPERATIVO and [NUMERO ASIENTO];
-- TIPO_REG is stored fitted to four characters. Every line names an existing account: the
-- import completes missing accounts when an insert fails on this reference.
CREATE TABLE MV_ASIENTOS (
  ID                INTEGER PRIMARY KEY AUTOINCREMENT,
  PERIODO           int NOT NULL,
  TIPO_REG          varchar(4) COLLATE SQLSERVER NOT NULL,
  MES_OPERATIVO     smallint NOT NULL,
  [NUMERO ASIENTO]  int NOT NULL,
  SECUENCIA         int NOT NULL,
  CUENTA            varchar(30) COLLATE SQLSERVER NOT NULL REFERENCES MA_CUENTAS (CODIGO),
  FECHA             datetime NOT NULL,
  TC                varchar(30) COLLATE SQLSERVER NOT NULL,
  SUCURSAL          varchar(4) COLLATE SQLSERVER NOT NULL,
  NUMERO            varchar(8) COLLATE SQLSERVER NOT NULL,
  LETRA             char(1) COLLATE SQLSERVER NOT NULL,
  [DEBE-HABER]      char(1) COLLATE SQLSERVER NOT NULL,
  IMPORTE           money NOT NULL DEFAULT 0,
  DETALLE           varchar(100) COLLATE SQLSERVER,
  UNEGOCIO          varchar(4) COLLATE SQLSERVER,
  AJUSTE_HASTA      varchar(4) COLLATE SQLSERVER,
  TRANSMISION       int DEFAULT 0,
  RECEPCION         int,
  UNIQUE (CUENTA, SECUENCIA, TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO], MES_OPERATIVO)
);
CREATE INDEX IX_MV_ASIENTOS_ASIENTO ON MV_ASIENTOS (PERIODO, TIPO_REG, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA);
-- A voucher is replaced, looked up and read back by its document and its date (or, for supplier
-- documents, its entry number): document numbers come round again over the years and across
-- suppliers, so the date and the entry number belong in the keys or each voucher would pass over
-- every stored entry of its number.
CREATE INDEX IX_MV_ASIENTOS_COMPROBANTE ON MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, FECHA, SECUENCIA);
CREATE INDEX IX_MV_ASIENTOS_COMPROBANTE_ASIENTO ON MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO]);
CREATE INDEX IX_MV_ASIENTOS_FECHA ON MV_ASIENTOS (FECHA);

CREATE TABLE MV_ASIENTOSCCOSTO (
  ID               INTEGER PRIMARY KEY AUTOINCREMENT,
  PERIODO          int NOT NULL,
  MES_OPERATIVO    smallint NOT NULL,
  [NUMERO ASIENTO] int NOT NULL,
  CUENTA           varchar(30) COLLATE SQLSERVER NOT NULL,
  SECUENCIA        int NOT NULL,
  CCOSTO           varchar(4) COLLATE SQLSERVER NOT NULL,
  TIPO_REG         varchar(4) COLLATE SQLSERVER NOT NULL,
  FECHA            datetime,
  UNEGOCIO         varchar(4) COLLATE SQLSERVER,
  [DEBE-HABER]     char(1) COLLATE SQLSERVER,
  IMPORTE          money DEFAULT 0,
  TRANSMISION      int DEFAULT 0,
  RECEPCION        int
);
CREATE INDEX IX_MV_ASIENTOSCCOSTO_CLAVE ON MV_ASIENTOSCCOSTO (PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], CUENTA, SECUENCIA, CCOSTO);

-- Daily account balances, read through the SS_ views by users who are not administrators.
CREATE TABLE AC_CUENTASDIARIO (
  CUENTA   varchar(30) COLLATE SQLSERVER NOT NULL,
  FECHA    datetime NOT NULL,
  UNEGOCIO varchar(4) COLLATE SQLSERVER NOT NULL,
  DEBE     money DEFAULT 0,
  HABER    money DEFAULT 0,
  SALDO    money DEFAULT 0,
  PRIMARY KEY (CUENTA, FECHA, UNEGOCIO)
);

CREATE TABLE AC_CUENTASDIARIO_CCOSTO (
  CUENTA   varchar(30) COLLATE SQLSERVER NOT NULL,
  FECHA    datetime NOT NULL,
  UNEGOCIO varchar(4) COLLATE SQLSERVER NOT NULL,
  CCOSTO   varchar(4) COLLATE SQLSERVER NOT NULL,
  DEBE     money DEFAULT 0,
  HABER    money DEFAULT 0,
  SALDO    money DEFAULT 0,
  PRIMARY KEY (CUENTA, FECHA, UNEGOCIO, CCOSTO)
);

------------------------------------------------------------------------------------------------
-- Master tables (codes of four characters are stored right-aligned with blanks: "   1")
------------------------------------------------------------------------------------------------

CREATE TABLE TA_ESTADOS (
  CODIGO      varchar(4) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
  DESCRIPCION varchar(100) COLLATE SQLSERVER,
  TRANSMISION int DEFAULT 0,
  RECEPCION   int
);

CREATE TABLE TA_PAISES (
  CODIGO       varchar(4) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
  DESCRIPCION  varchar(100) COLLATE SQLSERVER,
  NACIONALIDAD varchar(60) COLLATE SQLSERVER,
  TRANSMISION  int DEFAULT 0,
  RECEPCION    int
);

CREATE TABLE TA_TIPODOCUMENTO (
  CODIGO      varchar(4) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
  DESCRIPCION varchar(100) COLLATE SQLSERVER,
  TRANSMISION int DEFAULT 0,
  RECEPCION   int
);

-- Voucher types; CODIGO is the voucher type fitted to four characters.
CREATE TABLE TA_COMPROBANTES (
  CODIGO      varchar(4) COLLATE SQLSERVER NOT NULL,
  TALONARIO   int NOT NULL DEFAULT 1,
  DESCRIPCION varchar(100) COLLATE SQLSERVER,
  LETRA       char(1) COLLATE SQLSERVER,
  SIGNO       smallint DEFAULT 1,
  TRANSMISION int DEFAULT 0,
  RECEPCION   int,
  PRIMARY KEY (CODIGO, TALONARIO)
);

CREATE TABLE V_TA_CPTE (
  CODIGO         varchar(4) COLLATE SQLSERVER NOT NULL,
  TALONARIO      int NOT NULL DEFAULT 1,
  DESCRIPCION    varchar(100) COLLATE SQLSERVER,
  LETRA          char(1) COLLATE SQLSERVER,
  SUCURSAL       varchar(4) COLLATE SQLSERVER,
  PROXIMO_NUMERO int DEFAULT 1,
  ELECTRONICO    bit DEFAULT 0,
  TRANSMISION    int DEFAULT 0,
  RECEPCION      int,
  PRIMARY KEY (CODIGO, TALONARIO)
);

CREATE TABLE V_TA_MOTIVOCPRA (
  IDMOTIVOCPRA varchar(4) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
  DESCRIPCION  varchar(100) COLLATE SQLSERVER,
  TRANSMISION  int DEFAULT 0,
  RECEPCION    int
);

CREATE TABLE V_TA_MOTIVOVTA (
  IDMOTIVOVTA varchar(4) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
  DESCRIPCION varchar(100) COLLATE SQLSERVER,
  TRANSMISION int DEFAULT 0,
  RECEPCION   int
);

CREATE TABLE V_TA_MOTIVOSTOCK (
  IdMotivoStock varchar(4) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
  DESCRIPCION   varchar(100) COLLATE SQLSERVER,
  SIGNO         smallint DEFAULT 1,
  TRANSMISION   int DEFAULT 0,
  RECEPCION     int
);

CREATE TABLE V_TA_UNIDAD (
  IdUnidad    varchar(4) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
  DESCRIPCION varchar(100) COLLATE SQLSERVER,
  TRANSMISION int DEFAULT 0,
  RECEPCION   int
);

CREATE TABLE V_TA_UNIDADNEGOCIO (
  Codigo       varchar(4) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
  DESCRIPCION  varchar(100) COLLATE SQLSERVER,
  RAZON_SOCIAL varchar(100) COLLATE SQLSERVER,
  DOMICILIO    varchar(100) COLLATE SQLSERVER,
  LOCALIDAD    varchar(60) COLLATE SQLSERVER,
  TRANSMISION  int DEFAULT 0,
  RECEPCION    int
);

CREATE TABLE V_TA_CATEGORIA (
  IDCATEGORIA varchar(4) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
  DESCRIPCION varchar(100) COLLATE SQLSERVER,
  TRANSMISION int DEFAULT 0,
  RECEPCION   int
);

CREATE TABLE V_TA_CPRA_VTA (
  IDCOND_CPRA_VTA varchar(4) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
  DESCRIPCION     varchar(100) COLLATE SQLSERVER,
  DIAS            int DEFAULT 0,
  TRANSMISION     int DEFAULT 0,
  RECEPCION       int
);

CREATE TABLE V_TA_PERCEPCION (
  IDPERCEPCION varchar(4) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
  DESCRIPCION  varchar(100) COLLATE SQLSERVER,
  ALICUOTA     decimal(9,4) DEFAULT 0,
  TRANSMISION  int DEFAULT 0,
  RECEPCION    int
);

CREATE TABLE V_TA_BANCOS (
  IDBANCO     varchar(4) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
  DESCRIPCION varchar(100) COLLATE SQLSERVER,
  TRANSMISION int DEFAULT 0,
  RECEPCION   int
);

CREATE TABLE V_TA_VENDEDORES (
  idvendedor  varchar(4) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
  NOMBRE      varchar(60) COLLATE SQLSERVER,
  COMISION    decimal(9,4) DEFAULT 0,
  UNEGOCIO    varchar(4) COLLATE SQLSERVER,
  TRANSMISION int DEFAULT 0,
  RECEPCION   int
);

CREATE TABLE V_TA_DEPOSITO (
  IDDEPOSITO  varchar(4) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
  DESCRIPCION varchar(100) COLLATE SQLSERVER,
  UNEGOCIO    varchar(4) COLLATE SQLSERVER,
  TRANSMISION int DEFAULT 0,
  RECEPCION   int
);

-- Cash registers.
CREATE TABLE V_TA_CAJAS (
  IDCajas     varchar(4) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
  Descripcion varchar(100) COLLATE SQLSERVER,
  UNEGOCIO    varchar(4) COLLATE SQLSERVER,
  TRANSMISION int DEFAULT 0,
  RECEPCION   int
);

-- Product families: two characters per level ("01", "0103"), kept left-aligned (lookups test
-- prefixes and lengths), hence a column wide enough to be taken trimmed.
CREATE TABLE V_TA_FAMILIAS (
  IdFamilia   varchar(30) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
  DESCRIPCION varchar(100) COLLATE SQLSERVER,
  TRANSMISION int DEFAULT 0,
  RECEPCION   int
);

CREATE TABLE V_TA_RUBROS (
  IdRubro     varchar(4) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
  DESCRIPCION varchar(100) COLLATE SQLSERVER,
  TRANSMISION int DEFAULT 0,
  RECEPCION   int
);

-- Brands.
CREATE TABLE V_TA_TIPOARTICULO (
  IDTIPO      varchar(4) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
  DESCRIPCION varchar(100) COLLATE SQLSERVER,
  TRANSMISION int DEFAULT 0,
  RECEPCION   int
);

-- Articles: IDARTICULO and the barcodes are 25 characters, right-aligned with blanks.
CREATE TABLE V_MA_ARTICULOS (
  ID                 INTEGER PRIMARY KEY AUTOINCREMENT,
  IDARTICULO         varchar(25) COLLATE SQLSERVER NOT NULL UNIQUE,
  DESCRIPCION        varchar(150) COLLATE SQLSERVER,
  CODIGOBARRA        varchar(25) COLLATE SQLSERVER,
  CODIGOBARRADUN     varchar(25) COLLATE SQLSERVER,
  CODIGOBARRA1       varchar(25) COLLATE SQLSERVER,
  CODIGOBARRA2       varchar(25) COLLATE SQLSERVER,
  CODIGOBARRA3       varchar(25) COLLATE SQLSERVER,
  CODIGOBARRA4       varchar(25) COLLATE SQLSERVER,
  IDUNIDAD           varchar(4) COLLATE SQLSERVER,
  UD_TTE             varchar(4) COLLATE SQLSERVER,
  UMCB1              varchar(4) COLLATE SQLSERVER,
  UMCB2              varchar(4) COLLATE SQLSERVER,
  UMCB3              varchar(4) COLLATE SQLSERVER,
  UMCB4              varchar(4) COLLATE SQLSERVER,
  IDRUBRO            varchar(4) COLLATE SQLSERVER,
  IDTIPO             varchar(4) COLLATE SQLSERVER,
  IDFAMILIA          varchar(30) COLLATE SQLSERVER,
  COSTO              money DEFAULT 0,
  PRECIO1            money DEFAULT 0,
  PRECIO2            money DEFAULT 0,
  PRECIO3            money DEFAULT 0,
  PRECIO4            money DEFAULT 0,
  TASAIVA            decimal(9,4) DEFAULT 21,
  CODIGOARTPROVEEDOR varchar(25) COLLATE SQLSERVER,
  CUENTAPROVEEDOR    varchar(30) COLLATE SQLSERVER,
  RUTAIMAGEN         varchar(255) COLLATE SQLSERVER,
  DESDETRIGGER       smallint DEFAULT 0,
  TRANSMISION        int DEFAULT 0,
  RECEPCION          int,
  USASERIE           bit DEFAULT 0,
  USALOTE            bit DEFAULT 0,
  EXENTO             bit DEFAULT 0,
  SUSPENDIDO         bit DEFAULT 0,
  FHULTIMOCOSTO      datetime,
  FHALTA             datetime
);
CREATE INDEX IX_V_MA_ARTICULOS_CODIGOBARRA ON V_MA_ARTICULOS (CODIGOBARRA);

CREATE TABLE V_MA_PRECIOSCAB (
  IDLISTA     varchar(4) COLLATE SQLSERVER NOT NULL,
  TIPOLISTA   char(1) COLLATE SQLSERVER NOT NULL,
  NOMBRE      varchar(60) COLLATE SQLSERVER,
  TRANSMISION int DEFAULT 0,
  RECEPCION   int,
  PRIMARY KEY (IDLISTA, TIPOLISTA)
);

CREATE TABLE V_MA_PRECIOS (
  IDLISTA             varchar(4) COLLATE SQLSERVER NOT NULL,
  TipoLista           char(1) COLLATE SQLSERVER NOT NULL,
  IDARTICULO          varchar(25) COLLATE SQLSERVER NOT NULL,
  NOMBRE              varchar(60) COLLATE SQLSERVER,
  COSTO               money DEFAULT 0,
  PRECIO1             money DEFAULT 0,
  PRECIO2             money DEFAULT 0,
  PRECIO3             money DEFAULT 0,
  PRECIO4             money DEFAULT 0,
  IDMONEDA            varchar(4) COLLATE SQLSERVER,
  IDARTICULOPROVEEDOR varchar(25) COLLATE SQLSERVER,
  IDUNIDAD            varchar(4) COLLATE SQLSERVER,
  TRANSMISION         int DEFAULT 0,
  RECEPCION           int,
  CONIVA              bit DEFAULT 0,
  PRECIO5             money DEFAULT 0,
  DESCRIPCIONARTICULO varchar(150) COLLATE SQLSERVER,
  RUBRO               varchar(4) COLLATE SQLSERVER,
  PRIMARY KEY (IDLISTA, TipoLista, IDARTICULO)
);

-- Unit equivalences per article; PARATODOS "1" marks a row valid for every article.
CREATE TABLE S_TA_EQUIV (
  IDARTICULO     varchar(25) COLLATE SQLSERVER NOT NULL,
  IDUNIDAD       varchar(4) COLLATE SQLSERVER NOT NULL,
  IDUNIDAD_EQUIV varchar(4) COLLATE SQLSERVER NOT NULL,
  COEFICIENTE    decimal(18,6) DEFAULT 1,
  PARATODOS      varchar(1) COLLATE SQLSERVER,
  PRIMARY KEY (IDARTICULO, IDUNIDAD, IDUNIDAD_EQUIV)
);

CREATE TABLE MA_CLIENTES (
  Codigo          varchar(30) COLLATE SQLSERVER NOT NULL,
  Codigo_sucursal varchar(4) COLLATE SQLSERVER NOT NULL,
  Razon_Social    varchar(100) COLLATE SQLSERVER,
  CUIT            varchar(30) COLLATE SQLSERVER,
  Domicilio       varchar(100) COLLATE SQLSERVER,
  Localidad       varchar(60) COLLATE SQLSERVER,
  Telefono        varchar(30) COLLATE SQLSERVER,
  Email           varchar(100) COLLATE SQLSERVER,
  TRANSMISION     int DEFAULT 0,
  RECEPCION       int,
  PRIMARY KEY (Codigo, Codigo_sucursal)
);

CREATE TABLE MA_PROVEEDORES (
  Codigo       varchar(30) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
  Razon_Social varchar(100) COLLATE SQLSERVER NOT NULL,
  CUIT         varchar(30) COLLATE SQLSERVER,
  Domicilio    varchar(100) COLLATE SQLSERVER,
  Localidad    varchar(60) COLLATE SQLSERVER,
  Telefono     varchar(30) COLLATE SQLSERVER,
  TRANSMISION  int DEFAULT 0,
  RECEPCION    int
);

------------------------------------------------------------------------------------------------
-- Sales vouchers (V_MV_CPTE) and their detail tables. IDCOMPROBANTE is the point of sale (4),
-- the number (8) and the letter (1). The detail tables carry no FECHA or UNEGOCIO: statements
-- joined to the header name those columns unqualified.
------------------------------------------------------------------------------------------------

CREATE TABLE V_MV_CPTE (
  ID               INTEGER PRIMARY KEY AUTOINCREMENT,
  TC               varchar(30) COLLATE SQLSERVER NOT NULL,
  IDCOMPROBANTE    varchar(13) COLLATE SQLSERVER NOT NULL,
  IDCOMPLEMENTO    int NOT NULL DEFAULT 0,
  SUCURSAL         varchar(4) COLLATE SQLSERVER,
  NUMERO           varchar(8) COLLATE SQLSERVER,
  LETRA            char(1) COLLATE SQLSERVER,
  FECHA            datetime NOT NULL,
  CUENTA           varchar(30) COLLATE SQLSERVER,
  RAZON_SOCIAL     varchar(100) COLLATE SQLSERVER,
  UNEGOCIO         varchar(4) COLLATE SQLSERVER,
  UNegocio_Destino varchar(4) COLLATE SQLSERVER,
  IDVENDEDOR       varchar(4) COLLATE SQLSERVER,
  IDCOND_CPRA_VTA  varchar(4) COLLATE SQLSERVER,
  NETO             money DEFAULT 0,
  IVA              money DEFAULT 0,
  IMPORTE          money DEFAULT 0,
  OBSERVACION      varchar(250) COLLATE SQLSERVER,
  ANULADO          bit DEFAULT 0,
  TRANSMISION      int DEFAULT 0,
  RECEPCION        int,
  UNIQUE (TC, IDCOMPROBANTE, IDCOMPLEMENTO)
);
CREATE INDEX IX_V_MV_CPTE_FECHA ON V_MV_CPTE (FECHA);

CREATE TABLE V_MV_CPTEINSUMOS (
  ID            INTEGER PRIMARY KEY AUTOINCREMENT,
  TC            varchar(30) COLLATE SQLSERVER NOT NULL,
  IDCOMPROBANTE varchar(13) COLLATE SQLSERVER NOT NULL,
  IDCOMPLEMENTO int NOT NULL DEFAULT 0,
  SECUENCIA     int NOT NULL,
  IDARTICULO    varchar(25) COLLATE SQLSERVER NOT NULL,
  DESCRIPCION   varchar(150) COLLATE SQLSERVER,
  IDUNIDAD      varchar(4) COLLATE SQLSERVER,
  CANTIDAD      decimal(18,4) DEFAULT 0,
  PRECIO        money DEFAULT 0,
  TASAIVA       decimal(9,4) DEFAULT 0,
  TOTAL         money DEFAULT 0,
  TRANSMISION   int DEFAULT 0,
  RECEPCION     int,
  UNIQUE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, SECUENCIA)
);

CREATE TABLE V_MV_CPTETAREAS (
  ID            INTEGER PRIMARY KEY AUTOINCREMENT,
  TC            varchar(30) COLLATE SQLSERVER NOT NULL,
  IDCOMPROBANTE varchar(13) COLLATE SQLSERVER NOT NULL,
  IDCOMPLEMENTO int NOT NULL DEFAULT 0,
  IDTAREA       varchar(4) COLLATE SQLSERVER NOT NULL,
  SECUENCIA     int NOT NULL,
  DETALLE       varchar(150) COLLATE SQLSERVER,
  HORAS         decimal(9,2) DEFAULT 0,
  TRANSMISION   int DEFAULT 0,
  RECEPCION     int,
  UNIQUE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, SECUENCIA)
);

-- TIPO_OBS is one letter (G: general, E: delivery).
CREATE TABLE V_MV_CPTE_OBSERV (
  ID            INTEGER PRIMARY KEY AUTOINCREMENT,
  TC            varchar(30) COLLATE SQLSERVER NOT NULL,
  IDCOMPROBANTE varchar(13) COLLATE SQLSERVER NOT NULL,
  IDCOMPLEMENTO int NOT NULL DEFAULT 0,
  SECUENCIA     int NOT NULL,
  TIPO_OBS      char(1) COLLATE SQLSERVER,
  OBSERVACION   varchar(250) COLLATE SQLSERVER,
  TRANSMISION   int DEFAULT 0,
  RECEPCION     int,
  UNIQUE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA)
);

CREATE TABLE V_MV_CPTEDOC (
  ID            INTEGER PRIMARY KEY AUTOINCREMENT,
  TC            varchar(30) COLLATE SQLSERVER NOT NULL,
  IDCOMPROBANTE varchar(13) COLLATE SQLSERVER NOT NULL,
  IDCOMPLEMENTO int NOT NULL DEFAULT 0,
  DOCUMENTO     varchar(30) COLLATE SQLSERVER NOT NULL,
  DESCRIPCION   varchar(150) COLLATE SQLSERVER,
  TRANSMISION   int DEFAULT 0,
  RECEPCION     int,
  UNIQUE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, DOCUMENTO)
);

CREATE TABLE V_MV_CPTEENCOMISION (
  ID            INTEGER PRIMARY KEY AUTOINCREMENT,
  TC            varchar(30) COLLATE SQLSERVER NOT NULL,
  IDCOMPROBANTE varchar(13) COLLATE SQLSERVER NOT NULL,
  IDCOMPLEMENTO int NOT NULL DEFAULT 0,
  CUENTA        varchar(30) COLLATE SQLSERVER NOT NULL,
  IMPORTE       money NOT NULL DEFAULT 0,
  TRANSMISION   int DEFAULT 0,
  RECEPCION     int,
  UNIQUE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, IMPORTE)
);

CREATE TABLE V_MV_CPTETERCEROS (
  ID            INTEGER PRIMARY KEY AUTOINCREMENT,
  TC            varchar(30) COLLATE SQLSERVER NOT NULL,
  IDCOMPROBANTE varchar(13) COLLATE SQLSERVER NOT NULL,
  IDCOMPLEMENTO int NOT NULL DEFAULT 0,
  CUENTA        varchar(30) COLLATE SQLSERVER NOT NULL,
  DETALLE       varchar(150) COLLATE SQLSERVER NOT NULL,
  IMPORTE       money DEFAULT 0,
  TRANSMISION   int DEFAULT 0,
  RECEPCION     int,
  UNIQUE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, DETALLE)
);

-- Authorisation of electronic vouchers; FECHA_CPTE is the voucher's date as authorised.
CREATE TABLE V_MV_CPTE_ELECTRONICOS (
  ID              INTEGER PRIMARY KEY AUTOINCREMENT,
  TC              varchar(30) COLLATE SQLSERVER NOT NULL,
  IDCOMPROBANTE   varchar(13) COLLATE SQLSERVER NOT NULL,
  IDREQUERIMIENTO int NOT NULL,
  FECHA_CPTE      datetime,
  CAE             varchar(30) COLLATE SQLSERVER,
  VENCIMIENTO_CAE datetime,
  RESULTADO       char(1) COLLATE SQLSERVER,
  TRANSMISION     int DEFAULT 0,
  RECEPCION       int,
  UNIQUE (TC, IDCOMPROBANTE, IDREQUERIMIENTO)
);

-- Actions on vouchers (TIPO_ACCION 'B': cancelled); Tipo_Reg, Periodo, Mes_Operativo and
-- NumeroAsiento name the accounting entry of the voucher.
CREATE TABLE V_MV_CPTEACCIONES (
  ID            INTEGER PRIMARY KEY AUTOINCREMENT,
  TC            varchar(30) COLLATE SQLSERVER NOT NULL,
  IDCOMPROBANTE varchar(13) COLLATE SQLSERVER NOT NULL,
  IDCOMPLEMENTO int NOT NULL DEFAULT 0,
  TIPO_ACCION   char(1) COLLATE SQLSERVER NOT NULL,
  FECHAHORA     datetime NOT NULL,
  SYSTEMUSER    varchar(50) COLLATE SQLSERVER NOT NULL,
  Tipo_Reg      varchar(4) COLLATE SQLSERVER,
  Periodo       int,
  Mes_Operativo smallint,
  NumeroAsiento int,
  DETALLE       varchar(150) COLLATE SQLSERVER,
  TRANSMISION   int DEFAULT 0,
  RECEPCION     int,
  UNIQUE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TIPO_ACCION, FECHAHORA, SYSTEMUSER)
);

CREATE TABLE V_MV_STOCK (
  ID            INTEGER PRIMARY KEY AUTOINCREMENT,
  TC            varchar(30) COLLATE SQLSERVER NOT NULL,
  IDCOMPROBANTE varchar(13) COLLATE SQLSERVER NOT NULL,
  IDCOMPLEMENTO int NOT NULL DEFAULT 0,
  SECUENCIA     int NOT NULL,
  IDARTICULO    varchar(25) COLLATE SQLSERVER NOT NULL,
  FECHA         datetime NOT NULL,
  UNEGOCIO      varchar(4) COLLATE SQLSERVER,
  IDDEPOSITO    varchar(4) COLLATE SQLSERVER,
  IdMotivoStock varchar(4) COLLATE SQLSERVER,
  CANTIDAD      decimal(18,4) DEFAULT 0,
  COSTO         money DEFAULT 0,
  TRANSMISION   int DEFAULT 0,
  RECEPCION     int,
  UNIQUE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IDARTICULO)
);
CREATE INDEX IX_V_MV_STOCK_FECHA ON V_MV_STOCK (FECHA);

-- Applications of payments to customer vouchers. Sent rows are recorded in
-- AUX_MV_APLICACION_TR, not marked here; the send reads the rows through VT_APLICACION_FH.
CREATE TABLE MV_APLICACION (
  ID                   INTEGER PRIMARY KEY AUTOINCREMENT,
  CUENTA               varchar(30) COLLATE SQLSERVER NOT NULL,
  TC                   varchar(30) COLLATE SQLSERVER NOT NULL,
  SUCURSAL             varchar(4) COLLATE SQLSERVER NOT NULL,
  NUMERO               varchar(8) COLLATE SQLSERVER NOT NULL,
  LETRA                char(1) COLLATE SQLSERVER NOT NULL,
  TCO_ORIGEN           varchar(30) COLLATE SQLSERVER,
  SUCURSAL_ORIGEN      varchar(4) COLLATE SQLSERVER,
  NUMERO_ORIGEN        varchar(8) COLLATE SQLSERVER,
  LETRA_ORIGEN         char(1) COLLATE SQLSERVER,
  IDCOMPROBANTE_ORIGEN varchar(13) COLLATE SQLSERVER,
  IDCOMPROBANTE_PRINT  varchar(13) COLLATE SQLSERVER,
  FECHA                datetime,
  UNEGOCIO             varchar(4) COLLATE SQLSERVER,
  IMPORTE              money DEFAULT 0,
  TRANSMISION          int DEFAULT 0,
  RECEPCION            int
);
CREATE INDEX IX_MV_APLICACION_COMPROBANTE ON MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA);

CREATE VIEW VT_APLICACION_FH AS SELECT * FROM MV_APLICACION;

-- Purchase vouchers and their detail tables.
CREATE TABLE C_MV_CPTE (
  ID            INTEGER PRIMARY KEY AUTOINCREMENT,
  TC            varchar(30) COLLATE SQLSERVER NOT NULL,
  IDCOMPROBANTE varchar(13) COLLATE SQLSERVER NOT NULL,
  CUENTA        varchar(30) COLLATE SQLSERVER NOT NULL,
  SUCURSAL      varchar(4) COLLATE SQLSERVER,
  NUMERO        varchar(8) COLLATE SQLSERVER,
  LETRA         char(1) COLLATE SQLSERVER,
  FECHA         datetime NOT NULL,
  RAZON_SOCIAL  varchar(100) COLLATE SQLSERVER,
  UNEGOCIO      varchar(4) COLLATE SQLSERVER,
  NETO          money DEFAULT 0,
  IVA           money DEFAULT 0,
  IMPORTE       money DEFAULT 0,
  TRANSMISION   int DEFAULT 0,
  RECEPCION     int,
  UNIQUE (TC, IDCOMPROBANTE, CUENTA)
);

CREATE TABLE C_MV_CPTEINSUMOS (
  ID            INTEGER PRIMARY KEY AUTOINCREMENT,
  TC            varchar(30) COLLATE SQLSERVER NOT NULL,
  IDCOMPROBANTE varchar(13) COLLATE SQLSERVER NOT NULL,
  CUENTA        varchar(30) COLLATE SQLSERVER NOT NULL,
  SECUENCIA     int,
  IDARTICULO    varchar(25) COLLATE SQLSERVER NOT NULL,
  DESCRIPCION   varchar(150) COLLATE SQLSERVER,
  CANTIDAD      decimal(18,4) NOT NULL DEFAULT 0,
  PRECIO        money DEFAULT 0,
  TOTAL         money DEFAULT 0,
  TRANSMISION   int DEFAULT 0,
  RECEPCION     int,
  UNIQUE (TC, IDCOMPROBANTE, CUENTA, IDARTICULO, CANTIDAD)
);

CREATE TABLE C_MV_CPTETAREAS (
  ID            INTEGER PRIMARY KEY AUTOINCREMENT,
  TC            varchar(30) COLLATE SQLSERVER NOT NULL,
  IDCOMPROBANTE varchar(13) COLLATE SQLSERVER NOT NULL,
  CUENTA        varchar(30) COLLATE SQLSERVER NOT NULL,
  IDTAREA       varchar(4) COLLATE SQLSERVER NOT NULL,
  HORAS         decimal(9,2) NOT NULL DEFAULT 0,
  DETALLE       varchar(150) COLLATE SQLSERVER,
  TRANSMISION   int DEFAULT 0,
  RECEPCION     int,
  UNIQUE (TC, IDCOMPROBANTE, CUENTA, IDTAREA, HORAS)
);

CREATE TABLE C_MV_CPTE_OBSERV (
  ID            INTEGER PRIMARY KEY AUTOINCREMENT,
  TC            varchar(30) COLLATE SQLSERVER NOT NULL,
  IDCOMPROBANTE varchar(13) COLLATE SQLSERVER NOT NULL,
  CUENTA        varchar(30) COLLATE SQLSERVER NOT NULL,
  TIPO_OBS      char(1) COLLATE SQLSERVER NOT NULL,
  OBSERVACION   varchar(250) COLLATE SQLSERVER,
  TRANSMISION   int DEFAULT 0,
  RECEPCION     int,
  UNIQUE (TC, IDCOMPROBANTE, CUENTA, TIPO_OBS)
);

-- Delivery trips; two rows may share a voucher.
CREATE TABLE MV_VIAJES (
  ID            INTEGER PRIMARY KEY AUTOINCREMENT,
  TC            varchar(30) COLLATE SQLSERVER NOT NULL,
  IDCOMPROBANTE varchar(13) COLLATE SQLSERVER NOT NULL,
  FECHA         datetime,
  UNEGOCIO      varchar(4) COLLATE SQLSERVER,
  CHOFER        varchar(60) COLLATE SQLSERVER,
  PATENTE       varchar(30) COLLATE SQLSERVER,
  DESTINO       varchar(100) COLLATE SQLSERVER,
  KILOMETROS    decimal(9,2) DEFAULT 0,
  TRANSMISION   int DEFAULT 0,
  RECEPCION     int
);
CREATE INDEX IX_MV_VIAJES_COMPROBANTE ON MV_VIAJES (TC, IDCOMPROBANTE);

------------------------------------------------------------------------------------------------
-- Franchise tables: a franchise point of sale sends its sales detail, stock and cash; the head
-- office keeps them with the point of sale's code in CODIGOTPV.
------------------------------------------------------------------------------------------------

CREATE TABLE MV_DETALLEIVAPROFORMA_COMPLETO (
  ID            INTEGER PRIMARY KEY AUTOINCREMENT,
  TC            varchar(30) COLLATE SQLSERVER NOT NULL,
  IDCOMPROBANTE varchar(13) COLLATE SQLSERVER NOT NULL,
  ARTICULO      varchar(25) COLLATE SQLSERVER NOT NULL,
  SECUENCIA     int NOT NULL,
  FECHA         datetime,
  UNEGOCIO      varchar(4) COLLATE SQLSERVER,
  CODIGOTPV     varchar(4) COLLATE SQLSERVER,
  CANTIDAD      decimal(18,4) DEFAULT 0,
  PRECIO        money DEFAULT 0,
  TotalConIVA   money DEFAULT 0,
  TRANSMISION   int DEFAULT 0,
  RECEPCION     int
);
CREATE INDEX IX_MV_DETALLEIVAPROFORMA_COMPLETO_CLAVE ON MV_DETALLEIVAPROFORMA_COMPLETO (TC, IDCOMPROBANTE, ARTICULO, SECUENCIA);

-- What a franchise sends of its sales detail: each row is a V_MV_CPTEINSUMOS row (same ID)
-- with its voucher's date and unit.
CREATE VIEW VT_DETALLEIVAPROFORMA_COMPLETO AS
  SELECT i.ID, i.TC, i.IDCOMPROBANTE, i.IDARTICULO AS ARTICULO, i.SECUENCIA, c.FECHA, c.UNEGOCIO,
         c.UNEGOCIO AS CODIGOTPV, i.CANTIDAD, i.PRECIO, i.TOTAL AS TotalConIVA, i.TRANSMISION,
         i.RECEPCION
    FROM V_MV_CPTEINSUMOS i
    INNER JOIN V_MV_CPTE c
      ON c.TC = i.TC AND c.IDCOMPROBANTE = i.IDCOMPROBANTE AND c.IDCOMPLEMENTO = i.IDCOMPLEMENTO;

CREATE TABLE TMP_FRANQUICIA (
  PERIODO     int NOT NULL,
  IDARTICULO  varchar(25) COLLATE SQLSERVER NOT NULL,
  CODIGOTPV   varchar(4) COLLATE SQLSERVER NOT NULL,
  STOCK       decimal(18,4) DEFAULT 0,
  VENDIDO     decimal(18,4) DEFAULT 0,
  COSTO       money DEFAULT 0,
  PRIMARY KEY (PERIODO, IDARTICULO, CODIGOTPV)
);

CREATE TABLE TMP_CAJA_FRANQUICIA (
  CUENTA      varchar(30) COLLATE SQLSERVER NOT NULL,
  FECHA       datetime NOT NULL,
  IDCAJAS     varchar(4) COLLATE SQLSERVER NOT NULL,
  CODIGOTPV   varchar(4) COLLATE SQLSERVER NOT NULL,
  DESCRIPCION varchar(100) COLLATE SQLSERVER,
  SALDO       money DEFAULT 0,
  PRIMARY KEY (CUENTA, FECHA, IDCAJAS, CODIGOTPV)
);

------------------------------------------------------------------------------------------------
-- What the lookups read: the articles with their order point and stock, customers and suppliers
-- with their "removed" mark, the voucher types once each, and the positions of the tree lookup.
-- None of them is exchanged.
------------------------------------------------------------------------------------------------

CREATE TABLE MA_POSICIONES (
  IDPOSICION  varchar(30) COLLATE SQLSERVER NOT NULL PRIMARY KEY,
  DESCRIPCION varchar(100) COLLATE SQLSERVER
);

CREATE VIEW VT_MA_ARTICULOS AS
  SELECT a.IDARTICULO, a.DESCRIPCION, a.CODIGOBARRA, a.IDUNIDAD, a.IDRUBRO, a.IDFAMILIA, a.PRECIO1,
         a.PRECIO2, a.PRECIO3, a.PRECIO4, 0 AS SUSPENDIDO, 0 AS PUNTOPEDIDO,
         COALESCE((SELECT SUM(s.CANTIDAD) FROM V_MV_STOCK s WHERE s.IDARTICULO = a.IDARTICULO), 0) AS Stock
    FROM V_MA_ARTICULOS a;

CREATE VIEW VT_CLIENTES AS
  SELECT Codigo AS CODIGO, Codigo_sucursal, Razon_Social AS RAZON_SOCIAL, Telefono AS CONTACTO, CUIT,
         Domicilio, Localidad, 0 AS Dada_De_Baja
    FROM MA_CLIENTES;

CREATE VIEW VT_PROVEEDORES AS
  SELECT Codigo AS CODIGO, Razon_Social AS RAZON_SOCIAL, CUIT, Domicilio, Localidad, 0 AS Dada_De_Baja
    FROM MA_PROVEEDORES;

CREATE VIEW VT_TA_CPTE AS
  SELECT CODIGO, MIN(DESCRIPCION) AS DESCRIPCION FROM V_TA_CPTE GROUP BY CODIGO;

------------------------------------------------------------------------------------------------
-- Views read instead of seven tables by users who are not administrators.
------------------------------------------------------------------------------------------------

CREATE VIEW SS_MA_CUENTAS AS SELECT * FROM MA_CUENTAS;
CREATE VIEW SS_V_TA_DEPOSITO AS SELECT * FROM V_TA_DEPOSITO;
CREATE VIEW SS_MV_ASIENTOS AS SELECT * FROM MV_ASIENTOS;
CREATE VIEW SS_V_TA_FAMILIAS AS SELECT * FROM V_TA_FAMILIAS;
CREATE VIEW SS_V_TA_CAJAS AS SELECT * FROM V_TA_CAJAS;
CREATE VIEW SS_AC_CUENTASDIARIO AS SELECT * FROM AC_CUENTASDIARIO;
CREATE VIEW SS_AC_CUENTAS_DIARIO_CCOSTO AS SELECT * FROM AC_CUENTASDIARIO_CCOSTO;

-- The server lets one write through a single-table view; here each view hands its writes to its
-- table. A column left out of an INSERT takes the table's default.
CREATE TRIGGER SS_MA_CUENTAS_INSERTAR INSTEAD OF INSERT ON SS_MA_CUENTAS BEGIN
  INSERT INTO MA_CUENTAS (
    CODIGO, DESCRIPCION, CodigoOpcional, TipoVista, EsResumen, Imputable, Nivel, TRANSMISION,
    RECEPCION)
  VALUES (
    NEW.CODIGO, NEW.DESCRIPCION, NEW.CodigoOpcional, NEW.TipoVista, COALESCE(NEW.EsResumen, 0),
    COALESCE(NEW.Imputable, 1), NEW.Nivel, COALESCE(NEW.TRANSMISION, 0), NEW.RECEPCION);
END;
CREATE TRIGGER SS_MA_CUENTAS_ACTUALIZAR INSTEAD OF UPDATE ON SS_MA_CUENTAS BEGIN
  UPDATE MA_CUENTAS SET
    CODIGO = NEW.CODIGO, DESCRIPCION = NEW.DESCRIPCION, CodigoOpcional = NEW.CodigoOpcional,
    TipoVista = NEW.TipoVista, EsResumen = NEW.EsResumen, Imputable = NEW.Imputable,
    Nivel = NEW.Nivel, TRANSMISION = NEW.TRANSMISION, RECEPCION = NEW.RECEPCION
  WHERE CODIGO = OLD.CODIGO;
END;
CREATE TRIGGER SS_MA_CUENTAS_BORRAR INSTEAD OF DELETE ON SS_MA_CUENTAS BEGIN
  DELETE FROM MA_CUENTAS WHERE CODIGO = OLD.CODIGO;
END;
CREATE TRIGGER SS_V_TA_DEPOSITO_INSERTAR INSTEAD OF INSERT ON SS_V_TA_DEPOSITO BEGIN
  INSERT INTO V_TA_DEPOSITO (
    IDDEPOSITO, DESCRIPCION, UNEGOCIO, TRANSMISION, RECEPCION)
  VALUES (
    NEW.IDDEPOSITO, NEW.DESCRIPCION, NEW.UNEGOCIO, COALESCE(NEW.TRANSMISION, 0), NEW.RECEPCION);
END;
CREATE TRIGGER SS_V_TA_DEPOSITO_ACTUALIZAR INSTEAD OF UPDATE ON SS_V_TA_DEPOSITO BEGIN
  UPDATE V_TA_DEPOSITO SET
    IDDEPOSITO = NEW.IDDEPOSITO, DESCRIPCION = NEW.DESCRIPCION, UNEGOCIO = NEW.UNEGOCIO,
    TRANSMISION = NEW.TRANSMISION, RECEPCION = NEW.RECEPCION
  WHERE IDDEPOSITO = OLD.IDDEPOSITO;
END;
CREATE TRIGGER SS_V_TA_DEPOSITO_BORRAR INSTEAD OF DELETE ON SS_V_TA_DEPOSITO BEGIN
  DELETE FROM V_TA_DEPOSITO WHERE IDDEPOSITO = OLD.IDDEPOSITO;
END;
CREATE TRIGGER SS_MV_ASIENTOS_INSERTAR INSTEAD OF INSERT ON SS_MV_ASIENTOS BEGIN
  INSERT INTO MV_ASIENTOS (
    ID, PERIODO, TIPO_REG, MES_OPERATIVO, [NUMERO ASIENTO], SECUENCIA, CUENTA, FECHA, TC, SUCURSAL,
    NUMERO, LETRA, [DEBE-HABER], IMPORTE, DETALLE, UNEGOCIO, AJUSTE_HASTA, TRANSMISION, RECEPCION)
  VALUES (
    NEW.ID, NEW.PERIODO, NEW.TIPO_REG, NEW.MES_OPERATIVO, NEW.[NUMERO ASIENTO], NEW.SECUENCIA,
    NEW.CUENTA, NEW.FECHA, NEW.TC, NEW.SUCURSAL, NEW.NUMERO, NEW.LETRA, NEW.[DEBE-HABER],
    COALESCE(NEW.IMPORTE, 0), NEW.DETALLE, NEW.UNEGOCIO, NEW.AJUSTE_HASTA,
    COALESCE(NEW.TRANSMISION, 0), NEW.RECEPCION);
END;
CREATE TRIGGER SS_MV_ASIENTOS_ACTUALIZAR INSTEAD OF UPDATE ON SS_MV_ASIENTOS BEGIN
  UPDATE MV_ASIENTOS SET
    ID = NEW.ID, PERIODO = NEW.PERIODO, TIPO_REG = NEW.TIPO_REG, MES_OPERATIVO = NEW.MES_OPERATIVO,
    [NUMERO ASIENTO] = NEW.[NUMERO ASIENTO], SECUENCIA = NEW.SECUENCIA, CUENTA = NEW.CUENTA,
    FECHA = NEW.FECHA, TC = NEW.TC, SUCURSAL = NEW.SUCURSAL, NUMERO = NEW.NUMERO,
    LETRA = NEW.LETRA, [DEBE-HABER] = NEW.[DEBE-HABER], IMPORTE = NEW.IMPORTE,
    DETALLE = NEW.DETALLE, UNEGOCIO = NEW.UNEGOCIO, AJUSTE_HASTA = NEW.AJUSTE_HASTA,
    TRANSMISION = NEW.TRANSMISION, RECEPCION = NEW.RECEPCION
  WHERE ID = OLD.ID;
END;
CREATE TRIGGER SS_MV_ASIENTOS_BORRAR INSTEAD OF DELETE ON SS_MV_ASIENTOS BEGIN
  DELETE FROM MV_ASIENTOS WHERE ID = OLD.ID;
END;
CREATE TRIGGER SS_V_TA_FAMILIAS_INSERTAR INSTEAD OF INSERT ON SS_V_TA_FAMILIAS BEGIN
  INSERT INTO V_TA_FAMILIAS (
    IdFamilia, DESCRIPCION, TRANSMISION, RECEPCION)
  VALUES (
    NEW.IdFamilia, NEW.DESCRIPCION, COALESCE(NEW.TRANSMISION, 0), NEW.RECEPCION);
END;
CREATE TRIGGER SS_V_TA_FAMILIAS_ACTUALIZAR INSTEAD OF UPDATE ON SS_V_TA_FAMILIAS BEGIN
  UPDATE V_TA_FAMILIAS SET
    IdFamilia = NEW.IdFamilia, DESCRIPCION = NEW.DESCRIPCION, TRANSMISION = NEW.TRANSMISION,
    RECEPCION = NEW.RECEPCION
  WHERE IdFamilia = OLD.IdFamilia;
END;
CREATE TRIGGER SS_V_TA_FAMILIAS_BORRAR INSTEAD OF DELETE ON SS_V_TA_FAMILIAS BEGIN
  DELETE FROM V_TA_FAMILIAS WHERE IdFamilia = OLD.IdFamilia;
END;
CREATE TRIGGER SS_V_TA_CAJAS_INSERTAR INSTEAD OF INSERT ON SS_V_TA_CAJAS BEGIN
  INSERT INTO V_TA_CAJAS (
    IDCajas, Descripcion, UNEGOCIO, TRANSMISION, RECEPCION)
  VALUES (
    NEW.IDCajas, NEW.Descripcion, NEW.UNEGOCIO, COALESCE(NEW.TRANSMISION, 0), NEW.RECEPCION);
END;
CREATE TRIGGER SS_V_TA_CAJAS_ACTUALIZAR INSTEAD OF UPDATE ON SS_V_TA_CAJAS BEGIN
  UPDATE V_TA_CAJAS SET
    IDCajas = NEW.IDCajas, Descripcion = NEW.Descripcion, UNEGOCIO = NEW.UNEGOCIO,
    TRANSMISION = NEW.TRANSMISION, RECEPCION = NEW.RECEPCION
  WHERE IDCajas = OLD.IDCajas;
END;
CREATE TRIGGER SS_V_TA_CAJAS_BORRAR INSTEAD OF DELETE ON SS_V_TA_CAJAS BEGIN
  DELETE FROM V_TA_CAJAS WHERE IDCajas = OLD.IDCajas;
END;
CREATE TRIGGER SS_AC_CUENTASDIARIO_INSERTAR INSTEAD OF INSERT ON SS_AC_CUENTASDIARIO BEGIN
  INSERT INTO AC_CUENTASDIARIO (
    CUENTA, FECHA, UNEGOCIO, DEBE, HABER, SALDO)
  VALUES (
    NEW.CUENTA, NEW.FECHA, NEW.UNEGOCIO, COALESCE(NEW.DEBE, 0), COALESCE(NEW.HABER, 0),
    COALESCE(NEW.SALDO, 0));
END;
CREATE TRIGGER SS_AC_CUENTASDIARIO_ACTUALIZAR INSTEAD OF UPDATE ON SS_AC_CUENTASDIARIO BEGIN
  UPDATE AC_CUENTASDIARIO SET
    CUENTA = NEW.CUENTA, FECHA = NEW.FECHA, UNEGOCIO = NEW.UNEGOCIO, DEBE = NEW.DEBE,
    HABER = NEW.HABER, SALDO = NEW.SALDO
  WHERE CUENTA = OLD.CUENTA AND FECHA = OLD.FECHA AND UNEGOCIO = OLD.UNEGOCIO;
END;
CREATE TRIGGER SS_AC_CUENTASDIARIO_BORRAR INSTEAD OF DELETE ON SS_AC_CUENTASDIARIO BEGIN
  DELETE FROM AC_CUENTASDIARIO WHERE CUENTA = OLD.CUENTA AND FECHA = OLD.FECHA AND UNEGOCIO = OLD.UNEGOCIO;
END;
CREATE TRIGGER SS_AC_CUENTAS_DIARIO_CCOSTO_INSERTAR INSTEAD OF INSERT ON SS_AC_CUENTAS_DIARIO_CCOSTO BEGIN
  INSERT INTO AC_CUENTASDIARIO_CCOSTO (
    CUENTA, FECHA, UNEGOCIO, CCOSTO, DEBE, HABER, SALDO)
  VALUES (
    NEW.CUENTA, NEW.FECHA, NEW.UNEGOCIO, NEW.CCOSTO, COALESCE(NEW.DEBE, 0), COALESCE(NEW.HABER, 0),
    COALESCE(NEW.SALDO, 0));
END;
CREATE TRIGGER SS_AC_CUENTAS_DIARIO_CCOSTO_ACTUALIZAR INSTEAD OF UPDATE ON SS_AC_CUENTAS_DIARIO_CCOSTO BEGIN
  UPDATE AC_CUENTASDIARIO_CCOSTO SET
    CUENTA = NEW.CUENTA, FECHA = NEW.FECHA, UNEGOCIO = NEW.UNEGOCIO, CCOSTO = NEW.CCOSTO,
    DEBE = NEW.DEBE, HABER = NEW.HABER, SALDO = NEW.SALDO
  WHERE CUENTA = OLD.CUENTA AND FECHA = OLD.FECHA AND UNEGOCIO = OLD.UNEGOCIO AND CCOSTO = OLD.CCOSTO;
END;
CREATE TRIGGER SS_AC_CUENTAS_DIARIO_CCOSTO_BORRAR INSTEAD OF DELETE ON SS_AC_CUENTAS_DIARIO_CCOSTO BEGIN
  DELETE FROM AC_CUENTASDIARIO_CCOSTO WHERE CUENTA = OLD.CUENTA AND FECHA = OLD.FECHA AND UNEGOCIO = OLD.UNEGOCIO AND CCOSTO = OLD.CCOSTO;
END;
