1 size=90
10 REM Made-up names: built from syllables, sorted as strings, searched by halving,
20 REM and counted in a hash table with open addressing
30 n%=300:slots%=512
40 DIM name$(n%),table$(slots%-1),hits%(slots%-1),syl$(15)
50 FOR i%=0 TO 15:READ syl$(i%):NEXT
60 FOR pass%=1 TO size
70   seed%=99+pass%
80   FOR i%=1 TO n%
90     name$(i%)=FNcap(syl$(FNrandom(16))+syl$(FNrandom(16))+LEFT$(syl$(FNrandom(16)),FNrandom(3)+1))
100  NEXT
110  REM Shell sort of the strings
120  gap%=1:REPEAT gap%=gap%*3+1:UNTIL gap%>n%
130  REPEAT
140    gap%=gap% DIV 3
150    FOR i%=gap%+1 TO n%
160      v$=name$(i%):j%=i%
170      WHILE j%>gap%:IF name$(j%-gap%)>v$ THEN name$(j%)=name$(j%-gap%):j%=j%-gap% ELSE gap2%=j%:j%=0
180      ENDWHILE
190      IF j%=0 THEN j%=gap2%
200      name$(j%)=v$
210    NEXT
220  UNTIL gap%=1
230  FOR i%=2 TO n%:IF name$(i%-1)>name$(i%) THEN PRINT "not sorted at ";i%:END
240  NEXT
250  REM look up made-up names by halving
260  found%=0
270  FOR k%=1 TO 400
280    w$=FNcap(syl$(FNrandom(16))+syl$(FNrandom(16))+LEFT$(syl$(FNrandom(16)),FNrandom(3)+1))
290    lo%=1:hi%=n%
300    WHILE lo%<=hi%
310      mid%=(lo%+hi%) DIV 2
320      IF name$(mid%)=w$ THEN found%=found%+1:lo%=hi%+1 ELSE IF name$(mid%)<w$ THEN lo%=mid%+1 ELSE hi%=mid%-1
330    ENDWHILE
340  NEXT
350  REM count the different names in a hash table
360  FOR i%=0 TO slots%-1:table$(i%)="":hits%(i%)=0:NEXT
370  different%=0:probes%=0
380  FOR i%=1 TO n%
390    h%=0:FOR c%=1 TO LEN(name$(i%)):h%=(h%*31+ASC(MID$(name$(i%),c%,1))) MOD slots%:NEXT
400    WHILE table$(h%)<>"" AND table$(h%)<>name$(i%):h%=(h%+1) MOD slots%:probes%=probes%+1:ENDWHILE
410    IF table$(h%)="" THEN table$(h%)=name$(i%):different%=different%+1
420    hits%(h%)=hits%(h%)+1
430  NEXT
440  IF pass%=size THEN PRINT "first ";name$(1);", last ";name$(n%);", found ";found%;", different ";different%;", probes ";probes%
450 NEXT
460 END
500 DEF FNrandom(k%)
510 seed%=(seed%*8121+28411) MOD 134456
520 =(seed%*k%) DIV 134456
600 DEF FNcap(s$)=CHR$(ASC(s$)-32)+MID$(s$,2)
700 DATA ka,lo,mi,ren,ta,sho,vel,an,dor,is,bel,un,tor,ea,gri,fen
