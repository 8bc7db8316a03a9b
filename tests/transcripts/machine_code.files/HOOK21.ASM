; An INT 21h hook that counts the DOS version calls (AH=30h) and chains
; every call to the vector it replaced. The program stores that vector at
; 4400h and clears the count at 4404h before it points INT 21h at 4406h.
; nasm -f bin HOOK21.ASM -o HOOK21.BIN
bits 16
org 4400h
old:    dd 0
count:  dw 0
hook:   cmp ah, 30h
        jne chain
        inc word [cs:count]
chain:  jmp far [cs:old]
