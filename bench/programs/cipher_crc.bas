1 size=680
10 REM Enciphers lines with a keyword (Vigenere) and ROT13, deciphers them again,
20 REM and keeps a CRC-16 of every result with AND and EOR
30 key$="LUMBASIC":crc%=&FFFF
40 FOR pass%=1 TO size
50   RESTORE 1000
60   REPEAT
70     READ plain$
80     IF plain$<>"*" THEN PROCline(plain$)
90   UNTIL plain$="*"
100 NEXT
110 PRINT "crc ";~crc%
120 END
200 DEF PROCline(p$)
210 LOCAL c$,d$,r$
220 c$=FNvigenere(p$,1):d$=FNvigenere(c$,-1)
230 IF d$<>p$ THEN PRINT "round trip failed: ";p$:END
240 r$=FNrot13(p$)
250 IF FNrot13(r$)<>p$ THEN PRINT "rot13 failed: ";p$:END
260 PROCcrc(c$):PROCcrc(r$)
270 IF pass%=size THEN PRINT c$:PRINT r$
280 ENDPROC
300 DEF FNvigenere(s$,dir%)
310 LOCAL i%,k%,c%,b%,o$
320 o$="":k%=0
330 FOR i%=1 TO LEN(s$)
340   c%=ASC(MID$(s$,i%,1))
350   b%=0:IF c%>=65 AND c%<=90 THEN b%=65 ELSE IF c%>=97 AND c%<=122 THEN b%=97
360   IF b% THEN c%=b%+(c%-b%+dir%*(ASC(MID$(key$,k%+1,1))-65)+26) MOD 26:k%=(k%+1) MOD LEN(key$)
370   o$=o$+CHR$(c%)
380 NEXT
390 =o$
400 DEF FNrot13(s$)
410 LOCAL i%,c%,o$
420 o$=""
430 FOR i%=1 TO LEN(s$)
440   c%=ASC(MID$(s$,i%,1))
450   IF c%>=65 AND c%<=90 THEN c%=65+(c%-52) MOD 26 ELSE IF c%>=97 AND c%<=122 THEN c%=97+(c%-84) MOD 26
460   o$=o$+CHR$(c%)
470 NEXT
480 =o$
500 DEF PROCcrc(s$)
510 LOCAL i%,b%
520 FOR i%=1 TO LEN(s$)
530   crc%=crc% EOR (ASC(MID$(s$,i%,1))*256)
540   FOR b%=1 TO 8
550     IF crc% AND &8000 THEN crc%=((crc%*2) AND &FFFF) EOR &1021 ELSE crc%=(crc%*2) AND &FFFF
560   NEXT
570 NEXT
580 ENDPROC
1000 DATA "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG"
1010 DATA "Attack at dawn, hold the bridge until noon."
1020 DATA "Meet me by the old mill at half past seven"
1030 DATA "Pack my box with five dozen liquor jugs!"
1040 DATA "*"
