-- Demo statistics database: the client account on the transfer server and the command time-out.
-- The FTP server, user and password, and the remote control server (its folder depends on where
-- the demo is laid out) are written by the demo script from temp.demo_estadisticas.

INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, PoliticaNegocio) VALUES
  ('BaseDeDatos', 'TIMEOUT', '360', 0),
  ('DATOS', 'FTP_CODIGOCTA', 'C0042', 0);

INSERT INTO TA_CONFIGURACION (Grupo, Clave, Valor, PoliticaNegocio)
  SELECT 'DATOS', clave, valor, 0 FROM temp.demo_estadisticas;
