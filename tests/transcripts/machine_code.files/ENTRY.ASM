; CALL &4300 calls two entries of the InterpreterEntryTable: 010Fh prints
; the message text at Workspace address B%, then, when A% is not 0, 0109h
; raises error A% (it never returns).
; nasm -f bin ENTRY.ASM -o ENTRY.BIN
bits 16
org 4300h
        push ax
        call 010Fh
        pop ax
        test al, al
        jz done
        call 0109h
done:   ret
