var a: array[1..3] of Integer; d: array of String; i: Integer; s: String;
function F(n: Integer): Integer; begin if n < 2 then Result := 1 else Result := n * F(n - 1); end;
procedure P(var x: Integer); begin Inc(x); end;
begin
  for i := 1 to 3 do a[i] := F(i);
  SetLength(d, 2); d[1] := 'x';
  try s := Copy('abc', 2, 1) + d[1]; P(i); i := i div 0; except WriteText(ExceptionMessage); end;
  case i of 1..3: WriteText('r'); else WriteText(IntToStr(i)) end;
  repeat i := i - 1 until i < 0;
end.
