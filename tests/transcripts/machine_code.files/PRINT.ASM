; CALL &4200 prints its own text through DOS, one character at a time
; (INT 21h, AH=02h). The text lies in the code segment, DS is the Workspace.
; nasm -f bin PRINT.ASM -o PRINT.BIN
bits 16
org 4200h
        mov si, text
next:   mov dl, [cs:si]
        test dl, dl
        jz done
        mov ah, 02h
        int 21h
        inc si
        jmp next
done:   ret
text:   db "Printed by 8086 code", 13, 10, 0
