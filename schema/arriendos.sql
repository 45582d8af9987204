-- The leases of a business database (SQL Server, and SQLite alike): which computer and process
-- runs a job of this database now (a send and its number, the answer to a request, the head
-- office's cycle, a reception). Every computer that works the database reads them, so this
-- script runs once on each business database, by a login that may create tables; the logins
-- the program uses need SELECT, INSERT, UPDATE and DELETE on both tables. A QL_ARRIENDOS of an
-- earlier version (three columns, made by the program itself) holds only leases: drop it first.
--
-- QL_ARRIENDOS: one row per lease held. DUENO names the holder
-- (<host>|<boot id>|<process namespace>|<pid>|<start>|<n>); DESDE and VENCE are the holder's own
-- clock, for a person to read; SEGUNDOS is the lease's length and RENOVACION counts its renewals.
CREATE TABLE QL_ARRIENDOS (
  NOMBRE     varchar(120) NOT NULL PRIMARY KEY,
  DUENO      varchar(200) NOT NULL,
  DESDE      datetime NOT NULL,
  VENCE      datetime NOT NULL,
  SEGUNDOS   int NOT NULL,
  RENOVACION bigint NOT NULL
);

-- What each computer (OBSERVADOR: <host>|<boot id>) saw of a lease held by another: its holder
-- and renewal, and when it first saw them so, by its own clock (seconds since its boot).
CREATE TABLE QL_ARRIENDOS_VISTOS (
  NOMBRE     varchar(120) NOT NULL,
  OBSERVADOR varchar(200) NOT NULL,
  DUENO      varchar(200) NOT NULL,
  RENOVACION bigint NOT NULL,
  VISTO      bigint NOT NULL,
  PRIMARY KEY (NOMBRE, OBSERVADOR)
);
