-- The program's own tables in a business database (SQL Server, and SQLite alike): the leases,
-- which computer and process runs a job of this database now (a send and its number, the
-- answer to a request, the head office's cycle, a reception), which request each send answered
-- (a branch), and what the head office knows of a branch's packages and of its senders. Every
-- computer that works the database reads them, so this script runs once on each business
-- database, by a login that may create tables; the logins the program uses need SELECT, INSERT,
-- UPDATE and DELETE on every table here. A QL_ARRIENDOS of an earlier version (three columns,
-- made by the program itself) holds only leases: drop it first. A database where an earlier
-- version of this script ran lacks some of QL_ENVIOS_SOLICITUD, QL_SOLICITUDES_NO_LEIDAS and
-- QL_RECEPCIONES (with its indexes): run their CREATE TABLE and CREATE INDEX alone.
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

-- QL_ENVIOS_SOLICITUD: one row per send whose package left the branch, written when the control
-- server took its announcement (or, for a send outside the request queue, by mail or to a folder,
-- when it ended). SOLICITUD is the request it answered or made (CONTROL_ENVIO.ID on the remote
-- control server), NULL for a send outside the queue; ARCHIVO the archive it announced. A voucher's
-- lines wait at the branch until the head office closes the request that carried their header;
-- the archive's name alone cannot say which request that was (a name given by file is the same
-- for every send, and a refused package may leave the request without one).
CREATE TABLE QL_ENVIOS_SOLICITUD (
  TRANSMISION int NOT NULL PRIMARY KEY,
  SOLICITUD   int,
  ARCHIVO     varchar(255)
);

-- QL_SOLICITUDES_NO_LEIDAS (head office): a branch's request whose package this head office
-- could not read (not downloaded, damaged), one row while the request stays open. The head
-- office applies a branch's packages in the order the branch made them, so while such a
-- request is open the branch's other packages wait for it, whatever the control server keeps
-- of its archive. Gone once the request is received; one closed or deleted without being
-- received is first told as a package that will never arrive.
CREATE TABLE QL_SOLICITUDES_NO_LEIDAS (
  SOLICITUD  int NOT NULL PRIMARY KEY,
  RUTA       varchar(100) NOT NULL,
  ARCHIVO    varchar(255),
  MOTIVO     varchar(1000),
  FECHA      datetime
);

-- QL_RECEPCIONES (head office): one row per reception that finished, written in the transaction
-- that finishes its header row (MV_TRANSMISIONES, TIPO 'E', TRANSMISION = RECEPCION). It says
-- who sent the package and which package it was, since neither a database's name nor an
-- archive's name tells: RUTA is the sender, "<branch>-<database>" as the request queue names it
-- (trimmed, in capitals; NULL when the package came by hand from a database no point of sale of
-- V_TA_TPV has), BASE the database its CONTROL.DAT names, TRANSMISION the sender's number it
-- declares (NULL when it declares none), DIGESTO the SHA-256 of its archive, SOLICITUD the
-- request it answered (NULL by hand) and ARCHIVO the archive's name. A package not above the
-- highest TRANSMISION of its RUTA is never applied; the same RUTA, TRANSMISION and DIGESTO is
-- the very package received before.
CREATE TABLE QL_RECEPCIONES (
  RECEPCION   int NOT NULL PRIMARY KEY,
  RUTA        varchar(100),
  BASE        varchar(100),
  TRANSMISION int,
  DIGESTO     varchar(64),
  SOLICITUD   int,
  ARCHIVO     varchar(255)
);
CREATE INDEX IX_QL_RECEPCIONES_RUTA ON QL_RECEPCIONES (RUTA, TRANSMISION);
CREATE INDEX IX_QL_RECEPCIONES_SOLICITUD ON QL_RECEPCIONES (SOLICITUD);
