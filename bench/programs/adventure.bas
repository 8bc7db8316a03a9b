1 size=3500
10 REM The parser of a small adventure, playing a script of commands from DATA
20 rooms%=6:items%=5
30 DIM room$(rooms%),exit%(rooms%,4),item$(items%),at%(items%)
40 verbs$="GO  NORTSOUTEASTWESTTAKEGET DROPLOOKINVEOPENREADQUIT"
50 nouns$="NORTSOUTEASTWESTLAMPKEY BOOKCOINROPEDOOR"
60 RESTORE 2000
70 FOR r%=1 TO rooms%:READ room$(r%):FOR d%=1 TO 4:READ exit%(r%,d%):NEXT:NEXT
80 FOR i%=1 TO items%:READ item$(i%),at%(i%):NEXT
90 FOR pass%=1 TO size
100   here%=1:moves%=0:door%=FALSE:score%=0:show%=(pass%=size)
120   RESTORE 2100:FOR i%=1 TO items%:READ item$(i%),at%(i%):NEXT
130   RESTORE 3000
140   REPEAT
150     READ command$
160     PROCparse(command$)
170     IF show% THEN PRINT "> ";command$:PRINT reply$
180     moves%=moves%+1
190   UNTIL verb%=13
200 NEXT
210 PRINT "moves ";moves%;", score ";score%
220 END
300 REM splits a command into its first two words and looks each up by its first four letters
310 DEF PROCparse(c$)
320 LOCAL p%,w1$,w2$
330 c$=FNupper(c$)
340 p%=INSTR(c$+" "," ")
350 w1$=LEFT$(c$,p%-1):w2$=MID$(c$,p%+1)
360 verb%=FNlookup(verbs$,w1$):noun%=FNlookup(nouns$,w2$)
370 IF verb%=0 THEN reply$="I don't know how to "+w1$+".":ENDPROC
380 ON verb% GOSUB 500,510,510,510,510,600,600,700,800,900,1000,1100,1200
390 ENDPROC
400 DEF FNlookup(list$,w$)
410 LOCAL p%
420 IF w$="" THEN =0
430 p%=INSTR(list$,LEFT$(w$+"    ",4))
440 IF p%=0 OR p% MOD 4<>1 THEN =0
450 =(p%+3) DIV 4
460 DEF FNupper(s$)
470 LOCAL i%,c%,o$
480 FOR i%=1 TO LEN(s$):c%=ASC(MID$(s$,i%,1)):IF c%>=97 AND c%<=122 THEN o$=o$+CHR$(c%-32) ELSE o$=o$+CHR$(c%)
490 NEXT:=o$
500 IF noun%<1 OR noun%>4 THEN reply$="Go where?":RETURN ELSE verb%=noun%+1
510 d%=verb%-1
520 IF exit%(here%,d%)=0 THEN reply$="You can't go that way.":RETURN
530 IF here%=3 AND d%=3 AND NOT door% THEN reply$="The door is locked.":RETURN
540 here%=exit%(here%,d%):reply$="You are in "+room$(here%)+"."
550 RETURN
600 IF noun%<5 OR noun%>9 THEN reply$="Take what?":RETURN
610 IF at%(noun%-4)<>here% THEN reply$="There is no "+item$(noun%-4)+" here.":RETURN
620 at%(noun%-4)=0:score%=score%+10:reply$="Taken: "+item$(noun%-4)+"."
630 RETURN
700 IF noun%<5 OR noun%>9 THEN reply$="Drop what?":RETURN
710 IF at%(noun%-4)<>0 THEN reply$="You have no "+item$(noun%-4)+".":RETURN
720 at%(noun%-4)=here%:reply$="Dropped.":RETURN
800 reply$="You are in "+room$(here%)+"."
810 FOR i%=1 TO items%:IF at%(i%)=here% THEN reply$=reply$+" There is a "+item$(i%)+" here."
820 NEXT:RETURN
900 reply$="You carry:"
910 FOR i%=1 TO items%:IF at%(i%)=0 THEN reply$=reply$+" "+item$(i%)
920 NEXT:IF reply$="You carry:" THEN reply$=reply$+" nothing"
930 RETURN
1000 IF noun%<>10 THEN reply$="Open what?":RETURN
1010 IF here%<>3 THEN reply$="There is no door here.":RETURN
1020 IF at%(2)<>0 THEN reply$="You need a key.":RETURN
1030 door%=TRUE:score%=score%+25:reply$="The door swings open.":RETURN
1100 IF noun%<>7 THEN reply$="Read what?":RETURN
1110 IF at%(3)<>0 THEN reply$="You have no book.":RETURN
1120 reply$="It says: the treasure lies east of the door.":RETURN
1200 reply$="Goodbye.":RETURN
2000 DATA "the hall",0,2,3,0,"the library",1,0,0,0,"the corridor",0,4,5,1
2010 DATA "the cellar",3,0,0,0,"the vault",0,6,0,3,"the garden",5,0,0,0
2100 DATA lamp,1,key,4,book,2,coin,5,rope,6
3000 DATA look,take lamp,go south,look,take book,read book,north,east,open door
3010 DATA south,look,get key,take key,north,open door,east,look,take coin,inventory
3020 DATA dance,drop lamp,go down,south,take rope,drop coin,look,north,west,west,inv,quit
