-- The leases of a business database on Oracle: the tables of schema/arriendos.sql, which says
-- what they hold. Run once in the schema the program's login works in; that login needs
-- SELECT, INSERT, UPDATE and DELETE on both tables.
CREATE TABLE QL_ARRIENDOS (
  NOMBRE     VARCHAR2(120) NOT NULL PRIMARY KEY,
  DUENO      VARCHAR2(200) NOT NULL,
  DESDE      DATE NOT NULL,
  VENCE      DATE NOT NULL,
  SEGUNDOS   NUMBER(10) NOT NULL,
  RENOVACION NUMBER(19) NOT NULL
);

CREATE TABLE QL_ARRIENDOS_VISTOS (
  NOMBRE     VARCHAR2(120) NOT NULL,
  OBSERVADOR VARCHAR2(200) NOT NULL,
  DUENO      VARCHAR2(200) NOT NULL,
  RENOVACION NUMBER(19) NOT NULL,
  VISTO      NUMBER(19) NOT NULL,
  PRIMARY KEY (NOMBRE, OBSERVADOR)
);
