-- Procedure bodies of the remote control database that the receiving side relies on; loaded
-- after remoto.sql. Arguments are bound as ?1..?n.

-- sp_ActualizaControlTransmision(TIPO ?1, "<client>-<idSincro>" ?2, FECHA ?3, TPV ?4,
-- IMPORTETPV ?5, REGISTROSTPV ?6, IMPORTE ?7, REGISTROS ?8, SUCURSAL ?9, CODIGO ?10,
-- UNEGOCIO ?11, TABLA ?12, TRANSMISION ?13): the sender and the receiver of a synchronisation
-- each report their figures of one control row. The row (client and idSincro from ?2 split at
-- its last "-", TABLA, FECHA, CODIGO, SUCURSAL, TPV, TRANSMISION) is inserted when missing. A
-- call whose ?6 is a number other than 0 is the sender's: TIPO, UNEGOCIO, IMPORTETPV and
-- REGISTROSTPV; any other is the receiver's: IMPORTE and REGISTROS. Every write clears
-- SINCRONIZADO, so that the row is copied to the client's business database again. A date
-- given as dd/mm/yyyy is stored as the ISO text every date is kept in.
INSERT INTO PROCEDIMIENTOS (NOMBRE, CUERPO) VALUES ('sp_ActualizaControlTransmision',
'INSERT INTO MV_TRANSMISIONESCTROL (IDCLIENTE, idSincro, TABLA, FECHA, CODIGO, SUCURSAL, TPV, TRANSMISION, SINCRONIZADO)
  SELECT rtrim(rtrim(?2, replace(?2, ''-'', '''')), ''-''),
         CAST(substr(?2, length(rtrim(?2, replace(?2, ''-'', ''''))) + 1) AS INTEGER),
         ?12,
         CASE WHEN ?3 GLOB ''[0-9][0-9]/[0-9][0-9]/[0-9][0-9][0-9][0-9]*''
              THEN substr(?3, 7, 4) || ''-'' || substr(?3, 4, 2) || ''-'' || substr(?3, 1, 2) || '' 00:00:00'' ELSE ?3 END,
         ?10, ?9, ?4, ?13, 0
  WHERE NOT EXISTS (SELECT 1 FROM MV_TRANSMISIONESCTROL
    WHERE IDCLIENTE = rtrim(rtrim(?2, replace(?2, ''-'', '''')), ''-'')
      AND idSincro = CAST(substr(?2, length(rtrim(?2, replace(?2, ''-'', ''''))) + 1) AS INTEGER)
      AND TABLA = ?12
      AND FECHA = CASE WHEN ?3 GLOB ''[0-9][0-9]/[0-9][0-9]/[0-9][0-9][0-9][0-9]*''
              THEN substr(?3, 7, 4) || ''-'' || substr(?3, 4, 2) || ''-'' || substr(?3, 1, 2) || '' 00:00:00'' ELSE ?3 END
      AND CODIGO = ?10 AND SUCURSAL = ?9 AND TPV = ?4 AND TRANSMISION = ?13);
UPDATE MV_TRANSMISIONESCTROL
   SET TIPO = CASE WHEN CAST(?6 AS REAL) <> 0 THEN ?1 ELSE TIPO END,
       UNEGOCIO = CASE WHEN CAST(?6 AS REAL) <> 0 THEN ?11 ELSE UNEGOCIO END,
       IMPORTETPV = CASE WHEN CAST(?6 AS REAL) <> 0 THEN ?5 ELSE IMPORTETPV END,
       REGISTROSTPV = CASE WHEN CAST(?6 AS REAL) <> 0 THEN ?6 ELSE REGISTROSTPV END,
       IMPORTE = CASE WHEN CAST(?6 AS REAL) <> 0 THEN IMPORTE ELSE ?7 END,
       REGISTROS = CASE WHEN CAST(?6 AS REAL) <> 0 THEN REGISTROS ELSE ?8 END,
       SINCRONIZADO = 0
 WHERE IDCLIENTE = rtrim(rtrim(?2, replace(?2, ''-'', '''')), ''-'')
   AND idSincro = CAST(substr(?2, length(rtrim(?2, replace(?2, ''-'', ''''))) + 1) AS INTEGER)
   AND TABLA = ?12
   AND FECHA = CASE WHEN ?3 GLOB ''[0-9][0-9]/[0-9][0-9]/[0-9][0-9][0-9][0-9]*''
           THEN substr(?3, 7, 4) || ''-'' || substr(?3, 4, 2) || ''-'' || substr(?3, 1, 2) || '' 00:00:00'' ELSE ?3 END
   AND CODIGO = ?10 AND SUCURSAL = ?9 AND TPV = ?4 AND TRANSMISION = ?13');
