1 size=15000
10 REM A stock list held in DATA lines: each pass READs the whole catalogue,
20 REM values the stock by category, and RESTOREs to the lines of one supplier
30 DIM cat$(5),value(5),count%(5)
40 FOR i%=1 TO 5:READ cat$(i%):NEXT
50 FOR pass%=1 TO size
60   FOR i%=1 TO 5:value(i%)=0:count%(i%)=0:NEXT
70   RESTORE 1000:low$="":n%=0
80   REPEAT
90     READ code$,name$,c%,qty%,price
100    IF code$<>"END" THEN n%=n%+1:value(c%)=value(c%)+qty%*price:count%(c%)=count%(c%)+qty%:IF qty%<5 THEN low$=low$+" "+code$
110  UNTIL code$="END"
120  RESTORE 1400:READ supplier$:s=0
130  REPEAT READ code$,qty%,price:IF code$<>"END" THEN s=s+qty%*price
140  UNTIL code$="END"
150 NEXT
160 PRINT n%;" lines in the catalogue"
170 FOR i%=1 TO 5:PRINT cat$(i%);": ";count%(i%);" items worth ";INT(value(i%)*100+0.5)/100:NEXT
180 PRINT "running low:";low$
190 PRINT "order from ";supplier$;": ";INT(s*100+0.5)/100
200 DATA tools,fixings,paint,garden,electrical
1000 DATA H101,"claw hammer",1,12,8.95,H102,"club hammer",1,4,11.5,H110,"tenon saw",1,7,14.25
1010 DATA H120,"hand drill",1,3,22,H130,"chisel set",1,9,18.75,H140,"spirit level",1,15,9.99
1020 DATA F200,"wood screws 4x30",2,140,0.05,F201,"wood screws 4x40",2,95,0.06,F210,"wall plugs",2,300,0.02
1030 DATA F220,"coach bolts",2,60,0.45,F230,"nails 50mm",2,2,3.2,F240,"hinges",2,36,1.85
1040 DATA P300,"white emulsion 5l",3,22,16.99,P301,"magnolia 5l",3,4,16.99,P310,"gloss 750ml",3,30,8.5
1050 DATA P320,"primer 1l",3,11,9.25,P330,"brush set",3,18,6.45,P340,"roller kit",3,3,7.99
1060 DATA G400,"spade",4,8,24.99,G401,"fork",4,6,23.5,G410,"hose 30m",4,5,19.95
1070 DATA G420,"seed tray",4,48,0.85,G430,"compost 50l",4,25,5.49,G440,"shears",4,1,15
1080 DATA E500,"cable 2.5mm",5,12,45,E510,"socket",5,40,2.1,E520,"switch",5,38,1.75
1090 DATA E530,"fuse 13A",5,200,0.15,E540,"junction box",5,14,1.2,E550,"tester",5,2,12.5
1100 DATA END,"",0,0,0
1400 DATA "Harrow Supplies"
1410 DATA H102,10,9.2,H120,5,17.6,F230,20,2.56,P301,12,13.59,P340,6,6.39
1420 DATA G410,4,15.96,G440,6,12,E550,3,10,END,0,0
